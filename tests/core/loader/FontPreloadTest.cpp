// A font read on a thread while the program starts: handed over only for its own path, once, and
// with the same result or failure as reading it then.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/fonts/FontBuilder.h"
#include "core/fonts/FontTestHelpers.h"
#include "fonts/FontPreload.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

namespace gs {
namespace {

using test::FontBuilder;
using test::RunWord;

std::string FailureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(FontPreload, HandsOverTheFontOfItsPathOnceAndFailsAsAReadWould)
{
    test::TempDir dir;
    FontBuilder b = test::RichFont();
    b.AddRunLength(100, {RunWord(1, 32, 255, 5), RunWord(1, 20, 255, 8)});
    const std::vector<uint8_t> bytes = b.Build();
    const auto good = dir / "good.fnt";
    test::WriteFile(good, bytes);

    PreloadFont(good);
    EXPECT_EQ(TakePreloadedFont(dir / "other.fnt"), nullptr);
    std::unique_ptr<TMachineFont> font = TakePreloadedFont(good);
    ASSERT_NE(font, nullptr);
    TMachineFont direct;
    direct.LoadFromFile(good);
    EXPECT_FALSE(font->IsEmpty());
    EXPECT_EQ(font->GetCharInfo(100).Width, direct.GetCharInfo(100).Width);
    EXPECT_EQ(font->FileSize(), direct.FileSize());
    EXPECT_EQ(TakePreloadedFont(good), nullptr) << "handed over twice";

    // A truncated font: the same message whether it was preloaded or read in place.
    const auto cut = dir / "cut.fnt";
    test::WriteFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 7));
    PreloadFont(cut);
    const std::string preloaded = FailureOf([&] { TakePreloadedFont(cut); });
    const std::string inPlace = FailureOf([&] { TMachineFont f; f.LoadFromFile(cut); });
    EXPECT_NE(inPlace, "(no failure)");
    EXPECT_EQ(preloaded, inPlace);

    // One nobody takes is still read to its end and does not hold the program up.
    PreloadFont(good);
}

} // namespace
} // namespace gs
