#pragma once
// A small machine font for font sheet tests, built in code: three RGB characters of one solid
// colour each and one run-length character.
//   65 "A"   RGB 10 x 8, red        66 "B"   RGB 40 x 30, green
//   191      RGB 6 x 6, blue        49 "1"   run-length 4 x 2 (not RGB)
#include "base/Stream.h"
#include "core/fonts/FontBuilder.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace gs::test {

inline void SetSolidChar(TMachineFont& font, int code, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    const TLogoInfo info = NewLogoInfo(w, h);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), MakePel(a, uint8_t(r * a / 255), uint8_t(g * a / 255),
                                                               uint8_t(b * a / 255)));
    font.SetCharPicture(info, pixels.data(), false, std::string(), code);
}

inline std::unique_ptr<TMachineFont> MakeSheetFont()
{
    FontBuilder builder;
    builder.fileHeaderName = "Sheet Font";
    builder.effectName = "";
    builder.AddRunLength(49, {RunWord(1, 4, 255, 1), RunWord(3, 1), RunWord(1, 4, 255, 1)});
    const std::vector<uint8_t> bytes = builder.Build();
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    auto font = std::make_unique<TMachineFont>();
    font->LoadFromStream(stream);
    SetSolidChar(*font, 65, 10, 8, 255, 0, 0);
    SetSolidChar(*font, 66, 40, 30, 0, 255, 0);
    SetSolidChar(*font, 191, 6, 6, 0, 0, 255);
    return font;
}

inline void WriteSheetFont(const std::filesystem::path& path) { MakeSheetFont()->SaveToFile(path); }

} // namespace gs::test
