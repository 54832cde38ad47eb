/*
 * Exercises the in-memory machine font through its calls for creating, loading, querying, editing,
 * copying and clearing, plus the helpers that normalise save names and recognise font files. Tests
 * that need file content build bytes with FontBuilder or RichFont, load them, and compare getters,
 * header sizes and raw blocks after an edit. The rule behind the deletion tests is that header
 * sizes, directory offsets and data blocks move together, so FileSize, Header().TotalSize and the
 * saved byte count still agree. Codes below 192 have a directory entry; 200 and 201 stand for
 * higher codes, which can still carry a file name or an extra picture.
 */
#include <gtest/gtest.h>

#include "FontBuilder.h"
#include "FontTestHelpers.h"
#include "fonts/FontFileNames.h"
#include "fonts/MachineFont.h"
#include "fonts/MachineFontStreams.h"
#include "fonts/RunLengthCodec.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

TEST(MachineFont, CreatedAndClearedFontIsEmpty)
{
    TMachineFont font;
    EXPECT_TRUE(font.IsEmpty());
    EXPECT_EQ(font.FileSize(), 0);
    EXPECT_EQ(font.DisplayName(), "");
    EXPECT_EQ(font.ThumbnailWidth(), 44);
    EXPECT_EQ(font.ThumbnailHeight(), 33);
    // An empty font is refused instead of being written as a file without pictures, and the stream
    // must not have received a single byte.
    TMemoryStream out;
    EXPECT_FALSE(font.SaveToStream(out));
    EXPECT_EQ(out.Size(), 0);

    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    // File names and identifiers are set by the caller after loading, so Clear has to reset them
    // along with the sections that came from the file.
    font.FileNames[5] = "/tmp/a.tga";
    font.CharGuids[65] = TGuid::New();
    font.SampleGuid = TGuid::New();
    font.Clear();
    EXPECT_TRUE(font.IsEmpty());
    EXPECT_EQ(font.FileSize(), 0);
    EXPECT_FALSE(font.HasPicture(65));
    EXPECT_EQ(font.Header(), TFontHeader{});
    EXPECT_EQ(font.GetCharInfo(65), TCharDirEntry{});
    EXPECT_TRUE(font.EncodedData().empty());
    EXPECT_TRUE(font.SampleBlock().empty());
    EXPECT_EQ(font.PlacementPresent(), 0);
    EXPECT_TRUE(font.FileNames[5].empty());
    EXPECT_TRUE(font.CharGuids[65].IsNull());
    EXPECT_TRUE(font.SampleGuid.IsNull());
}

TEST(MachineFont, NewFontIsBlank)
{
    TMachineFont font;
    font.NewFont(1000);
    EXPECT_FALSE(font.IsEmpty());
    EXPECT_EQ(font.DisplayName(), "Blank Font, RGBA");
    EXPECT_EQ(font.FileHeaderName(), "Blank Font");
    // The effect name is stored with its leading space. DisplayName trims both parts before
    // joining them with a comma and a space.
    EXPECT_EQ(font.EffectName(), " RGBA");
    EXPECT_EQ(font.FontHeaderName(), "Blank Font");
    EXPECT_EQ(font.FontNumberText(), "1000");
    // 136 bytes of file header, 128 bytes of font header and 192 directory entries of 10 bytes
    // make 2184, the size of a font without any picture. The header's own total has to say the
    // same.
    EXPECT_EQ(font.FileSize(), 2184);
    EXPECT_EQ(font.Header().TotalSize, 2184);
    EXPECT_EQ(font.Header().Flags, 0x0060);
    const uint8_t signature[8] = {0x00, 0x00, 0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(signature, signature + 8, font.FileHeaderBlock().begin()));
    // The loop runs past the 192 directory entries up to 255, so the queries must also cope with
    // codes that have no entry.
    for (int code = 0; code < 256; ++code) {
        EXPECT_FALSE(font.HasPicture(code)) << code;
        EXPECT_FALSE(font.CharExists(code, false)) << code;
    }

    // NewFont may be called on a font already in use. The number is padded with zeros to four
    // digits.
    font.NewFont(7);
    EXPECT_EQ(font.FontNumberText(), "0007");
}

TEST(MachineFont, NameFieldsAreBoundedAndDisplayNameCombinesThem)
{
    TMachineFont font;
    font.NewFont(1);
    // Eighty characters overflow all three fields, which shows their limits: 59, 67 and 69
    // characters are kept and the rest is cut off without an error.
    font.SetFileHeaderName(std::string(80, 'f'));
    font.SetEffectName(std::string(80, 'e'));
    font.SetFontHeaderName(std::string(80, 'h'));
    EXPECT_EQ(font.FileHeaderName(), std::string(59, 'f'));
    EXPECT_EQ(font.EffectName(), std::string(67, 'e'));
    EXPECT_EQ(font.FontHeaderName(), std::string(69, 'h'));
    // A shorter name zero-fills what the longer one left behind.
    font.SetFileHeaderName("ab");
    EXPECT_EQ(font.FileHeaderName(), "ab");
    // The name starts at byte 8, after the signature. Byte 8 + 2 is the first one behind "ab" and
    // byte 8 + 58 the last one the 59-character name had filled, so both ends of the old text are
    // checked.
    EXPECT_EQ(font.FileHeaderBlock()[8 + 2], 0);
    EXPECT_EQ(font.FileHeaderBlock()[8 + 58], 0);

    // With an effect name, the title is trimmed and joined to it, and the font header name steps
    // in when the title is empty. Without an effect name, the chosen name comes back untrimmed.
    struct Case {
        const char* file;
        const char* effect;
        const char* header;
        const char* display;
    } cases[] = {
        {" Title ", " Bold ", "Header", "Title, Bold"},
        {"", "Bold", " Header ", "Header, Bold"},
        {" Title ", "", "Header", " Title "},
        {"", "", " Header ", " Header "},
    };
    for (const Case& c : cases) {
        font.SetFileHeaderName(c.file);
        font.SetEffectName(c.effect);
        font.SetFontHeaderName(c.header);
        EXPECT_EQ(font.DisplayName(), c.display);
    }
}

TEST(MachineFont, LyricHeightAndEdgeType)
{
    // A height of 0 gives 0 whatever the flags say. Otherwise 2 is added, and the extension counts
    // only with flag 0x0002: 40 + 2 = 42 without it, 40 + 2 + 5 = 47 with it.
    struct Case {
        uint16_t heightA, flags, extension, lyric;
    } cases[] = {
        {0, 0x0002, 5, 0},
        {40, 0x0000, 5, 42},
        {40, 0x0002, 5, 47},
        {40, 0x0004, 5, 42},
    };
    for (const Case& c : cases) {
        FontBuilder b;
        b.heightA = c.heightA;
        b.flags = c.flags;
        b.heightExtension = c.extension;
        // The case with flag 4 gets a placement section to go with it. It expects 42, so this flag
        // does not bring in the extension.
        if (c.flags & 4)
            b.SetPlacement();
        TMachineFont font;
        ASSERT_TRUE(LoadBytes(font, b.Build()));
        EXPECT_EQ(font.LyricHeight(), c.lyric) << c.heightA << " " << c.flags;
    }
    EXPECT_STREQ(EdgeTypeName(0), "None");
    EXPECT_STREQ(EdgeTypeName(4), "Combined");
    // A value outside the known types gets a name too, so callers can show it without checking the
    // range first.
    EXPECT_STREQ(EdgeTypeName(9), "Unknown");
}

TEST(MachineFont, CharacterQueriesFollowTheStorageForm)
{
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    // The codes cover run-length (65 to 67, 71), RGBA (70) and extended (80, 81) storage, an entry
    // that is not defined (90), and codes outside the directory (192, -1). The last two must yield
    // an empty entry, not an access outside the table.
    struct Case {
        int code;
        bool picture, rgb, ext;
        int width, height;
    } cases[] = {
        {65, true, false, false, 17, 2},
        {66, true, false, false, 34, 2},
        {67, true, false, false, 34, 2},
        {70, true, true, false, 3, 2},
        {71, true, false, false, 9, 1}, // flags exactly 0x0A: run-length
        {80, true, true, true, 4, 3},
        {81, true, true, true, 2, 5},
        {90, false, false, false, 0, 0},
        {0, false, false, false, 0, 0},
        {192, false, false, false, 0, 0},
        {-1, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.HasPicture(c.code), c.picture) << c.code;
        EXPECT_EQ(font.HasRGBPicture(c.code), c.rgb) << c.code;
        EXPECT_EQ(font.HasExtPicture(c.code), c.ext) << c.code;
        EXPECT_EQ(font.GetCharInfo(c.code).Width, c.width) << c.code;
        EXPECT_EQ(font.GetCharInfo(c.code).Height, c.height) << c.code;
        bool hasPicture = false;
        EXPECT_EQ(font.CharExists(c.code, false, &hasPicture), c.picture) << c.code;
        EXPECT_EQ(hasPicture, c.picture) << c.code;
        // With true as second argument only RGB pictures count, so 65 has a picture and yet does
        // not exist in this sense.
        EXPECT_EQ(font.CharExists(c.code, true), c.rgb) << c.code;
    }
    // The record is a 12-byte header followed by four bytes for each pixel of a grid one larger
    // than the picture both ways: 4 x 3 is stored as 5 x 4, giving 12 + 80 = 92 bytes. Characters
    // in another form report 0.
    EXPECT_EQ(font.ExtRecordSize(80), 12 + 5 * 4 * 4);
    EXPECT_EQ(font.ExtRecordSize(70), 0);

    // Data addresses: RGBA skips its 8-byte header; extended characters point at their block.
    const TCharDirEntry rgba = font.GetCharInfo(70);
    EXPECT_EQ(font.GetCharData(70), font.EncodedData().data() + rgba.DataOffset + 8);
    EXPECT_EQ(font.GetCharData(65), font.EncodedData().data() + font.GetCharInfo(65).DataOffset);
    EXPECT_EQ(font.GetCharData(80), font.ExtRecord(80).Block.data());
    EXPECT_EQ(font.GetCharData(90), nullptr);
    EXPECT_EQ(font.GetCharData(200), nullptr);

    // A file name alone makes a code exist; the extra pictures count as RGB pictures.
    font.FileNames[200] = "/pictures/x.tga";
    // Starts as true, so the check below proves that CharExists writes the result even when there
    // is no picture.
    bool hasPicture = true;
    EXPECT_TRUE(font.CharExists(200, true, &hasPicture));
    EXPECT_FALSE(hasPicture);
    EXPECT_FALSE(font.CharExists(256, false));
    font.ExtraPicture(201).SetInfo(NewLogoInfo(2, 2));
    font.ExtraPicture(201).SetPixels(AllocPixels(4));
    EXPECT_TRUE(font.HasRGBPicture(201));
    // HasPicture answers for the font's own data, so the extra picture does not count here.
    EXPECT_FALSE(font.HasPicture(201));
}

TEST(MachineFont, MixModeLivesInTheExtendedHeader)
{
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    EXPECT_TRUE(font.GetMixDisabled(80));
    EXPECT_FALSE(font.GetMixDisabled(81));
    font.SetMixDisabled(81, true);
    font.SetMixDisabled(80, false);
    EXPECT_TRUE(font.GetMixDisabled(81));
    EXPECT_FALSE(font.GetMixDisabled(80));
    // Looks at the stored byte as well, since a getter and setter could agree with each other and
    // still leave the record unchanged.
    EXPECT_EQ(font.ExtRecord(81).Header[4], 0x80);
    // Characters without an extended record have no mix mode to change.
    font.SetMixDisabled(65, true);
    EXPECT_FALSE(font.GetMixDisabled(65));
    font.SetMixDisabled(200, true);
    EXPECT_FALSE(font.GetMixDisabled(200));
}

TEST(MachineFont, RGBAPictureAtTheEndOfTheBlockAddressesItsEnd)
{
    FontBuilder b;
    b.AddRGBA(3, 0, 0); // header only: 0 x 0 pixels
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    // The address is the data offset plus the 8 header bytes, which with no pixels is one past the
    // end of the block. Such a pointer may be formed and compared but not read through.
    EXPECT_EQ(font.GetCharData(3), font.EncodedData().data() + font.EncodedData().size());
    EXPECT_FALSE(font.HasPicture(3));
}

TEST(MachineFont, DeletingSharedRunLengthPictureRemovesBytesWithTheLastUser)
{
    // The encoded block is 12 + 12 + 8 + 24 = 56 bytes long. Codes 20 and 21 point at the same 12
    // bytes at offset 12, so those bytes may go only when neither code needs them any more.
    FontBuilder b;
    b.AddRunLength(10, {RunWord(1, 3), RunWord(3, 1)});                  // 12 bytes at 0
    const int32_t shared = b.AddRunLength(20, {RunWord(1, 5), RunWord(1, 2)}); // 12 bytes at 12
    b.ShareRunLength(21, shared);
    b.AddRunLength(30, {RunWord(1, 7)}); // 8 bytes at 24
    b.AddRGBA(40, 2, 2);                 // 24 bytes at 32
    // Gives code 40 a special record as well, so that its deletion has to shrink two sections and
    // not just the encoded block.
    b.dir[40].flags = 0x2A;
    b.AddSpecial(40, 24);
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    const int32_t total = font.Header().TotalSize;
    ASSERT_EQ(font.FileSize(), total);
    font.CharGuids[20] = TGuid::New();
    font.FileNames[20] = "keep.tga";

    // Code 21 still uses the bytes, so only the entry and identifier of 20 are cleared and all
    // offsets stay. Passing false keeps the file name.
    ASSERT_TRUE(font.DeleteChar(20, false));
    EXPECT_EQ(font.Header().EncodedSize, 56);
    EXPECT_EQ(font.EncodedData().size(), 56u);
    EXPECT_EQ(font.GetCharInfo(20), TCharDirEntry{});
    EXPECT_TRUE(font.CharGuids[20].IsNull());
    EXPECT_EQ(font.FileNames[20], "keep.tga");
    EXPECT_TRUE(font.HasPicture(21));
    EXPECT_EQ(font.GetCharInfo(30).DataOffset, 24);

    // Copied before the next deletion, because GetCharData points into the block that is about to
    // be closed up.
    const std::vector<uint8_t> rgbaPixels(font.GetCharData(40), font.GetCharData(40) + 16);
    // The last user is gone, so the 12 bytes at offset 12 are cut out. What lay behind them moves
    // down by 12: code 30 from 24 to 12 and code 40 from 32 to 20. Code 10 lies before the gap and
    // stays at 0.
    ASSERT_TRUE(font.DeleteChar(21, true));
    EXPECT_EQ(font.Header().EncodedSize, 44);
    EXPECT_EQ(font.EncodedData().size(), 44u);
    EXPECT_EQ(font.Header().TotalSize, total - 12);
    EXPECT_EQ(font.GetCharInfo(10).DataOffset, 0);
    EXPECT_EQ(font.GetCharInfo(30).DataOffset, 12);
    EXPECT_EQ(font.GetCharInfo(40).DataOffset, 20);
    EXPECT_EQ(font.GetCharInfo(30).Width, 7);
    EXPECT_EQ(std::vector<uint8_t>(font.GetCharData(40), font.GetCharData(40) + 16), rgbaPixels);

    // An RGBA character takes its header, pixels and special record with it.
    ASSERT_TRUE(font.DeleteChar(40, true));
    EXPECT_EQ(font.Header().EncodedSize, 20);
    EXPECT_EQ(font.Header().SpecialSize, 0);
    // The total has lost 12 bytes for the shared picture, 24 for the RGBA header and pixels, and
    // 24 for the special record.
    EXPECT_EQ(font.Header().TotalSize, total - 12 - 24 - 24);
    EXPECT_TRUE(font.SpecialRecord(40).empty());

    // The font still saves and loads as a consistent file.
    const auto saved = SaveBytes(font);
    EXPECT_EQ(int64_t(saved.size()), font.FileSize());
    EXPECT_EQ(int64_t(saved.size()), font.Header().TotalSize);
    TMachineFont again;
    // Loading the result again shows that the shifted offsets are the ones that were written.
    ASSERT_TRUE(LoadBytes(again, saved));
    EXPECT_EQ(again.GetCharInfo(30).Width, 7);
    EXPECT_FALSE(again.HasPicture(21));

    // Deleting the last characters frees the block.
    ASSERT_TRUE(font.DeleteChar(10, true));
    ASSERT_TRUE(font.DeleteChar(30, true));
    EXPECT_EQ(font.Header().EncodedSize, 0);
    EXPECT_FALSE(font.EncodedData());
    EXPECT_EQ(font.Header().TotalSize, 2184);
}

TEST(MachineFont, DeletingExtendedCharacterAndOtherCodes)
{
    TMachineFont font;
    FontBuilder b = RichFont();
    b.dir[100] = {0x02, 0, 0, 0}; // defined, without picture data
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    const int32_t total = font.Header().TotalSize;
    const int32_t special = font.Header().SpecialSize;

    ASSERT_TRUE(font.DeleteChar(80, true));
    // The extended record accounts for 92 bytes and the special record of this character for
    // another 20.
    EXPECT_EQ(font.Header().TotalSize, total - (12 + 5 * 4 * 4) - 20);
    EXPECT_EQ(font.Header().SpecialSize, special - 20);
    EXPECT_FALSE(font.HasExtPicture(80));
    EXPECT_EQ(font.GetCharInfo(80), TCharDirEntry{});
    EXPECT_EQ(font.FileSize(), font.Header().TotalSize);

    EXPECT_FALSE(font.DeleteChar(100, true)); // defined but no picture data: refused
    EXPECT_EQ(font.GetCharInfo(100).Flags, 0x02);
    EXPECT_TRUE(font.DeleteChar(90, true));  // not defined: nothing to do
    // 0x15 lacks the 0x02 bit that marks an entry as defined. The call succeeds without touching
    // the entry, so its other flag bits survive.
    EXPECT_EQ(font.GetCharInfo(90).Flags, 0x15);
    EXPECT_FALSE(font.DeleteChar(256, true));

    // Code 200 has no directory entry, so deleting it means dropping the extra picture and, with
    // true, the file name.
    font.ExtraPicture(200).SetInfo(NewLogoInfo(1, 1));
    font.ExtraPicture(200).SetPixels(AllocPixels(1));
    font.FileNames[200] = "x";
    EXPECT_TRUE(font.DeleteChar(200, true));
    EXPECT_TRUE(font.ExtraPicture(200).IsEmpty());
    EXPECT_TRUE(font.FileNames[200].empty());
}

TEST(MachineFont, SetPaletteDropsOnlyRunLengthThumbnails)
{
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    // One code for each storage form: run-length, RGBA and extended. Run-length pictures take
    // their colours from the palette and the other two carry their own, so only the first
    // thumbnail goes stale when the palette changes.
    for (int code : {65, 70, 80})
        font.Thumbnail(code) = std::make_unique<TThumbnail>();

    font.SetPalette(font.Palette()); // the same palette: nothing to rebuild
    EXPECT_TRUE(font.Thumbnail(65) && font.Thumbnail(70) && font.Thumbnail(80));

    TSubPalette other{};
    other[5] = 9;
    font.SetPalette(other);
    EXPECT_EQ(font.Palette(), other);
    EXPECT_FALSE(font.Thumbnail(65));
    EXPECT_TRUE(font.Thumbnail(70));
    EXPECT_TRUE(font.Thumbnail(80));
}

TEST(MachineFont, AssignMakesAnIndependentCopy)
{
    TMachineFont source;
    ASSERT_TRUE(LoadBytes(source, RichFont().Build()));
    TSubPalette palette{};
    palette[0] = 1;
    source.SetPalette(palette);
    source.FileNames[3] = "three";
    source.CharGuids[65] = TGuid::New();
    source.SampleGuid = source.CharGuids[65];

    TMachineFont copy;
    // The target already holds a font, so Assign has to replace its content and not merely fill an
    // empty object.
    copy.NewFont(5);
    copy.Assign(source);
    EXPECT_EQ(copy.Palette(), palette);
    EXPECT_EQ(copy.FileNames[3], "three");
    EXPECT_EQ(copy.CharGuids[65], source.CharGuids[65]);
    EXPECT_EQ(copy.SampleGuid, source.SampleGuid);
    EXPECT_EQ(copy.FileSize(), source.FileSize());
    const auto original = SaveBytes(source);
    EXPECT_EQ(SaveBytes(copy), original);

    // These edits reach the encoded data, the extended records and an extended header. The source
    // must still save the same bytes, so none of those blocks may be shared between the two fonts.
    copy.DeleteChar(66, true);
    copy.DeleteChar(80, true);
    copy.SetMixDisabled(81, true);
    EXPECT_EQ(SaveBytes(source), original);

    TMachineFont empty;
    // Assigning an empty font empties the target, so nothing of the earlier content may remain.
    copy.Assign(empty);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(MachineFont, FileNamesCompareWithoutCase)
{
    TMachineFont font;
    std::vector<std::string> names(256);
    names[7] = "/Pictures/A.TGA";
    // The result tells whether a name changed in more than upper and lower case. The list is
    // stored either way, so false does not mean that nothing was written.
    EXPECT_TRUE(font.SetFileNames(names));
    names[7] = "/pictures/a.tga";
    EXPECT_FALSE(font.SetFileNames(names));
    EXPECT_EQ(font.GetFileNames()[7], "/pictures/a.tga"); // copied all the same
    EXPECT_TRUE(font.SetFileNames({"", "first"}));       // a shorter list sets its first entries
    EXPECT_EQ(font.FileNames[1], "first");
    EXPECT_EQ(font.FileNames[7], "/pictures/a.tga");
    font.ClearFileNames();
    EXPECT_EQ(font.GetFileNames(), std::vector<std::string>(256));
}

TEST(MachineFontFileNames, SaveNamesAreNormalised)
{
    // An extension of up to four digits is padded to four, so .7 becomes .0007, while a longer
    // number or any other extension stays. Names without an extension get .fnt, as do names made
    // up of a dot and something other than a number. A dot in a directory name does not count as
    // an extension.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"font", "font.fnt"},
        {".12", ".0012"},
        {".x", ".x.fnt"},
        {"a.b", "a.b"},
        {"/fonts/.7", "/fonts/.0007"},
        {"/fonts/.12345", "/fonts/.12345"},
        {"/fonts/.-3", "/fonts/.-3.fnt"},
        {"/my.fonts/font", "/my.fonts/font.fnt"},
        {"/fonts/.1.2", "/fonts/.1.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeMachineFontFileName(c.in), c.out) << c.in;
}

TEST(MachineFontFileTest, ChecksSizeAndSignatureAndRestoresPosition)
{
    FontBuilder b;
    std::vector<uint8_t> bytes = b.Build();
    TMemoryStream good(bytes);
    EXPECT_TRUE(IsMachineFontStream(good));
    // The check puts the position back, so the same stream can be handed to a reader straight
    // afterwards.
    EXPECT_EQ(good.Position(), 0);

    // A valid signature has 0xF4 here, so one wrong byte is enough to be turned down.
    bytes[3] = 0xF5;
    TMemoryStream badSignature(bytes);
    EXPECT_FALSE(IsMachineFontStream(badSignature));
    TMachineFont font;
    EXPECT_TRUE(LoadBytes(font, bytes)); // the reader does not look at the signature

    std::vector<uint8_t> shortFile = b.Build();
    // One byte less than the 2184 bytes of the smallest font.
    shortFile.resize(2183);
    TMemoryStream small(shortFile);
    EXPECT_FALSE(IsMachineFontStream(small));

    TempDir dir;
    WriteFile(dir / "a.fnt", b.Build());
    WriteFile(dir / "b.fnt", bytes);
    EXPECT_TRUE(IsMachineFontFile((dir / "a.fnt").string()));
    EXPECT_FALSE(IsMachineFontFile((dir / "b.fnt").string()));
    // A missing file, a blank name and a directory all answer false; unlike LoadFromFile, the
    // check does not throw for them.
    EXPECT_FALSE(IsMachineFontFile((dir / "missing.fnt").string()));
    EXPECT_FALSE(IsMachineFontFile("   "));
    EXPECT_FALSE(IsMachineFontFile(dir.path().string()));
}
