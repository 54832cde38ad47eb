/*
 * Runs info, new, copy, delete-char and set-mix as a user would and checks their answers, exit
 * statuses and the font files they leave. The input is mostly RichFont, whose Build gives the same
 * bytes again for comparison, so a test can show that a file was left untouched. Changed fonts are
 * read back through LoadFont and questioned by character code.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../core/fonts/FontBuilder.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

using namespace gs;
using namespace gs::test;

namespace {

// A failed load is recorded with EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function
// that returns a value. The font is returned even then, and the calling test goes on with it.
std::unique_ptr<TMachineFont> LoadFont(const std::filesystem::path& path)
{
    auto font = std::make_unique<TMachineFont>();
    EXPECT_TRUE(font->LoadFromFile(path));
    return font;
}

} // namespace

TEST(FontCommands, InfoDescribesHeaderAndCharacters)
{
    TempDir dir;
    FontBuilder b = RichFont();
    // The byte E9 is an e with an acute accent in Latin-1. The answer must carry it as the UTF-8
    // pair C3 A9.
    b.fileHeaderName = "Caf\xE9";
    WriteFile(dir / "rich.fnt", b.Build());
    const CliResult r = RunCli({"info", (dir / "rich.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    // Each piece is searched for on its own, so their order is not checked. The effect name begins
    // with a space, yet the display name has just one space after the comma. Both sizes are taken
    // from the built bytes and not written as fixed numbers.
    for (const std::string& part : std::vector<std::string>{
             "\"empty\": false", "\"fileHeaderName\": \"Caf\xC3\xA9\"", "\"effectName\": \" Plain\"",
             "\"fontHeaderName\": \"Test Font Header\"", "\"displayName\": \"Caf\xC3\xA9, Plain\"",
             "\"fontNumber\": \"1234\"", "\"heightA\": 40", "\"heightB\": 42", "\"widthC\": 20",
             "\"heightExtension\": 3", "\"lyricHeight\": 42", "\"edgeType\": 2", "\"headerFlags\": 100",
             "\"kerningSize\": 7", "\"specialSize\": 76", "\"samplePresent\": 1", "\"placementPresent\": 768",
             "\"totalSize\": " + std::to_string(b.Build().size()), "\"fileSize\": " + std::to_string(b.Build().size()),
             "{\"code\": 65, \"flags\": 66, \"aux\": 7, \"metricA\": 753, \"metricB\": 823, \"metricC\": 43, "
             "\"metricD\": 2, \"offset\": 0, \"width\": 17, \"height\": 2, \"hasPicture\": true, "
             "\"hasRGBPicture\": false, \"hasExtPicture\": false, \"mixDisabled\": false, \"specialSize\": 0}",
             "{\"code\": 80, \"flags\": 170,", "\"hasExtPicture\": true, \"mixDisabled\": true, \"specialSize\": 20}",
             "{\"code\": 90, \"flags\": 21, \"aux\": 9,", "\"offset\": -5,"}) {
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    }
    EXPECT_EQ(out.find("\"code\": 0,"), std::string::npos); // empty slots are not listed
    EXPECT_EQ(out.back(), '\n');

    // An empty file is an empty font, not an error.
    WriteFile(dir / "empty.fnt", {});
    const CliResult empty = RunCli({"info", (dir / "empty.fnt").string()});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find("\"empty\": true"), std::string::npos) << empty.out;
    EXPECT_NE(empty.out.find("\"chars\": []"), std::string::npos) << empty.out;
}

TEST(FontCommands, NewAndCopyWriteFonts)
{
    TempDir dir;
    // The number is padded to four digits when read back, so 42 becomes "0042".
    CliResult r = RunCli({"new", "42", (dir / "blank.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The size of a font without characters, which is also the least a file needs to get past its
    // fixed part.
    EXPECT_EQ(ReadFile(dir / "blank.fnt").size(), 2184u);
    EXPECT_EQ(LoadFont(dir / "blank.fnt")->FontNumberText(), "0042");

    WriteFile(dir / "rich.fnt", RichFont().Build());
    r = RunCli({"copy", (dir / "rich.fnt").string(), (dir / "copy.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The copy must match the input byte for byte, so loading and saving may not reorder or drop
    // anything.
    EXPECT_EQ(ReadFile(dir / "copy.fnt"), RichFont().Build());
}

TEST(FontCommands, DeleteCharAndSetMixRewriteInPlaceOrToOutput)
{
    TempDir dir;
    const auto font = dir / "rich.fnt";
    WriteFile(font, RichFont().Build());

    CliResult r = RunCli({"delete-char", font.string(), "70", "-o", (dir / "out.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"deleted\": true"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(font), RichFont().Build()); // the input stays as it was
    EXPECT_FALSE(LoadFont(dir / "out.fnt")->HasPicture(70));
    // The file must shrink by exactly 8 + 24 + 16 = 48 bytes, so the deleted character's data has
    // to leave the file and not merely lose its reference.
    EXPECT_EQ(ReadFile(dir / "out.fnt").size(), RichFont().Build().size() - 8 - 3 * 2 * 4 - 16);

    // Without -o the font itself is rewritten, and the steps below work on the result.
    r = RunCli({"delete-char", font.string(), "66"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto changed = LoadFont(font);
    EXPECT_FALSE(changed->HasPicture(66));
    EXPECT_TRUE(changed->HasPicture(67)); // shared picture kept for the other code

    // "on" sets the mixDisabled flag and "off" clears it, so the word stands for the flag and not
    // for mixing.
    r = RunCli({"set-mix", font.string(), "81", "on"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"mixDisabled\": true"), std::string::npos) << r.out;
    r = RunCli({"set-mix", font.string(), "80", "off"});
    ASSERT_EQ(r.status, 0) << r.err;
    changed = LoadFont(font);
    EXPECT_TRUE(changed->GetMixDisabled(81));
    EXPECT_FALSE(changed->GetMixDisabled(80));
}

// A font the user may not write is not replaced, though its folder would let the save rename a new
// file over it (and the file would then belong to that user).
TEST(FontCommands, AFontTheUserMayNotWriteIsRefusedAndKept)
{
    // The folder is opened to everyone and the font made read-only, so a refusal can come only
    // from the mode of the font file.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const auto font = dir / "rich.fnt";
    WriteFile(font, RichFont().Build());
    ::chmod(font.c_str(), 0444);
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat before {};
    ASSERT_EQ(::stat(font.c_str(), &before), 0);

    std::vector<std::string> args = {"delete-char", font.string(), "65"};
    CliResult r;
    // Root may write to a file whatever its mode says, so the command would succeed. As root the
    // test therefore runs it through setpriv under an unused user id and without extra groups.
    if (RunningAsRoot()) {
        const std::string id = std::to_string(UnusedUid());
        // The setpriv options and the program path go in front, so that "delete-char", the font
        // and "65" follow as the program's own arguments.
        args.insert(args.begin(), {"--reuid=" + id, "--regid=" + id, "--clear-groups", GLYPHSMITH_CLI_PATH});
        r = RunProgram("/usr/bin/setpriv", args);
    } else {
        r = RunCli(args);
    }
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.lastErrorLine(), "Cannot create file \"" + font.string() + "\". Permission denied");
    struct stat after {};
    ASSERT_EQ(::stat(font.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(font), RichFont().Build());
    // A new file renamed over the old one would have another inode number even if its bytes were
    // equal.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The one entry left is the font itself, so no temporary file stays in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FontCommands, FailuresAndWrongUsage)
{
    TempDir dir;
    auto bytes = RichFont().Build();
    // 2300 bytes is more than the 2184 of a font without characters, so the header part is whole
    // and the load fails later, in the special character data.
    bytes.resize(2300);
    WriteFile(dir / "cut.fnt", bytes);
    CliResult r = RunCli({"info", (dir / "cut.fnt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "Unexpected End of Stream. Special Character Data");

    // A font that fails to load is never rewritten.
    r = RunCli({"delete-char", (dir / "cut.fnt").string(), "65"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir / "cut.fnt"), bytes);

    // 100 bytes are too few even for a font without characters. The copy fails while loading,
    // before the output file is created.
    WriteFile(dir / "small.fnt", std::vector<uint8_t>(100, 0));
    r = RunCli({"copy", (dir / "small.fnt").string(), (dir / "out.fnt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "Invalid File Size");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt"));

    WriteFile(dir / "rich.fnt", RichFont().Build());
    // 10000 is the first number with five digits. The codes 256 for delete-char and 192 for
    // set-mix are refused as usage errors, although the font they name is valid.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info"},
             {"new", "10000", (dir / "x.fnt").string()},
             {"new", "abc", (dir / "x.fnt").string()},
             {"delete-char", (dir / "rich.fnt").string(), "256"},
             {"set-mix", (dir / "rich.fnt").string(), "80", "maybe"},
             {"set-mix", (dir / "rich.fnt").string(), "192", "on"},
         }) {
        EXPECT_EQ(RunCli(args).status, 2) << args[0] << " " << args.back();
    }
    // Three of the refused commands name this font, and none may have rewritten it.
    EXPECT_EQ(ReadFile(dir / "rich.fnt"), RichFont().Build());
}
