/*
 * Runs the thumbnail command on fonts built in memory and checks the JSON line, the size in the
 * PNG header and the error messages. Good fonts must give the grid at its own size or scaled down;
 * bad ones must give status 1, name the font and leave the output path as it was.
 */
#include <gtest/gtest.h>

#include "../core/fonts/FontBuilder.h"
#include "support/TestSupport.h"

using namespace gs::test;

namespace {

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::filesystem::path& p)
{
    const std::vector<uint8_t> b = ReadFile(p);
    // Reading the height touches index 23, hence the 24 bytes. The pair -1, -1 cannot equal an
    // expected size.
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
        return {-1, -1};
    auto u32 = [&](size_t at) { return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]); };
    return {u32(16), u32(20)};
}

TEST(ThumbnailCommand, WritesTheGridOrAFittedCopy)
{
    TempDir dir;
    FontBuilder b;
    b.AddRGBA(65, 20, 30);
    WriteFile(dir / "f.fnt", b.Build());
    // The grid is 448 x 108 by itself, and --size limits its width here: 108 x 256 / 448 = 61.7
    // gives 62, and 108 x 40 / 448 = 9.6 gives 10. A limit of 1024 does not enlarge it.
    const struct {
        std::vector<std::string> extra;
        int width, height;
    } cases[] = {{{}, 448, 108}, {{"--size", "256"}, 256, 62}, {{"--size", "1024"}, 448, 108}, {{"--size", "40"}, 40, 10}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"thumbnail", (dir / "f.fnt").string(), (dir / "out.png").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"output\": \"" + (dir / "out.png").string() + "\", \"width\": " + std::to_string(c.width) +
                             ", \"height\": " + std::to_string(c.height) + "}\n");
        EXPECT_EQ(PngSize(dir / "out.png"), std::make_pair(c.width, c.height));
    }
}

TEST(ThumbnailCommand, NoFontNoOutput)
{
    TempDir dir;
    WriteFile(dir / "junk.fnt", std::vector<uint8_t>(3000, 'x'));
    std::vector<uint8_t> cut = FontBuilder().Build();
    cut.resize(1000);
    WriteFile(dir / "short.fnt", cut);
    FontBuilder withData;
    withData.AddRGBA(65, 20, 30);
    std::vector<uint8_t> partial = withData.Build();
    partial.resize(2186 + 20); // inside the encoded data
    WriteFile(dir / "partial.fnt", partial);
    WriteFile(dir / "kept.png", {1, 2, 3});
    // How far a font gets decides the message: cut at 1000 bytes it is not accepted as a font,
    // while the later cut passes that point and fails on the picture data.
    const struct {
        std::string font;
        std::string message;
    } cases[] = {
        {"missing.fnt", "File not found: "},
        {"", "File not found: "}, // the folder itself
        {"junk.fnt", "Cannot handle File Format: "},
        {"short.fnt", "Cannot handle File Format: "},
        {"partial.fnt", "Error loading Encoded Font Data: "},
    };
    for (const auto& c : cases) {
        const std::string font = (dir / c.font).string();
        const CliResult r = RunCli({"thumbnail", font, (dir / "out.png").string()});
        EXPECT_EQ(r.status, 1) << c.font;
        EXPECT_EQ(r.lastErrorLine(), c.message + font);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
        // An existing file at the output is left as it was.
        EXPECT_EQ(RunCli({"thumbnail", font, (dir / "kept.png").string()}).status, 1);
        EXPECT_EQ(ReadFile(dir / "kept.png"), (std::vector<uint8_t>{1, 2, 3}));
    }
    EXPECT_EQ(RunCli({"thumbnail", (dir / "junk.fnt").string()}).status, 2);
    // A missing font gives status 1, so status 2 here shows that the options are judged before the
    // font is opened.
    EXPECT_EQ(RunCli({"thumbnail", "a", "b", "--size", "0"}).status, 2);
}

} // namespace
