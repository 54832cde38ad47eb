/*
 * Feeds font files to TMachineFont and checks what it reads, what it refuses and what it writes
 * back. Most files are laid out with FontBuilder, some are then spoiled by a cut or an overwritten
 * field, and the result is compared down to the exact error text. The positions used follow from
 * the layout: 136 bytes of file header, 128 of font header and 192 directory entries of 10 bytes
 * make 2184, where the encoded data begins. Kerning, special records, placement tables, sample and
 * extended records follow in that order.
 */
#include <gtest/gtest.h>

#include "FontBuilder.h"
#include "FontTestHelpers.h"
#include "fonts/MachineFont.h"
#include "fonts/MachineFontStreams.h"

using namespace gs;
using namespace gs::test;

namespace {

// A memory stream whose reads deliver less than they are asked for once past a mark.
class ShortReadStream : public TMemoryStream {
public:
    // Only Read is overridden, so the stream still reports its full size. A load therefore gets
    // past a check of the size and fails on the read itself, which has a different message from a
    // file that is too short.
    ShortReadStream(std::vector<uint8_t> bytes, int64_t mark) : TMemoryStream(std::move(bytes)), mark_(mark) {}
    int64_t Read(void* buffer, int64_t count) override
    {
        // Trims the request so that nothing past mark_ is delivered: at position 2184 with the
        // mark at 2190, a read of 8 gives 6. At or past the mark the count becomes 0, never
        // negative.
        if (Position() + count > mark_)
            count = std::max<int64_t>(0, mark_ - Position());
        return TMemoryStream::Read(buffer, count);
    }

private:
    int64_t mark_;
};

class ShortWriteStream : public TMemoryStream {
public:
    // Passes on half of each request, so even the first block written comes out short.
    int64_t Write(const void* buffer, int64_t count) override { return TMemoryStream::Write(buffer, count / 2); }
};

} // namespace

TEST(MachineFontReader, LoadsEverySection)
{
    FontBuilder b = RichFont();
    b.trailing = {9, 9, 9}; // bytes after the last section do not matter
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    EXPECT_FALSE(font.IsEmpty());
    EXPECT_EQ(font.FileHeaderName(), "Test Font");
    EXPECT_EQ(font.EffectName(), " Plain");
    EXPECT_EQ(font.FontHeaderName(), "Test Font Header");
    EXPECT_EQ(font.DisplayName(), "Test Font, Plain");
    EXPECT_EQ(font.FontNumberText(), "1234");

    const TFontHeader& h = font.Header();
    EXPECT_EQ(h.HeightA, 40);
    EXPECT_EQ(h.HeightB, 42);
    EXPECT_EQ(h.WidthC, 20);
    EXPECT_EQ(h.EdgeType, 2);
    EXPECT_EQ(h.EdgeDetail, 1);
    EXPECT_EQ(font.EdgeType(), 2);
    EXPECT_EQ(h.EdgeByte, 0x5A);
    // Both values come from the 16-bit field 0x0212: its low 9 bits give 0x012 and the bits above
    // them 1.
    EXPECT_EQ(h.ValueE9, 0x012);
    EXPECT_EQ(h.ValueE7, 1);
    EXPECT_EQ(h.Reserved, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(h.KerningSize, 7);
    EXPECT_EQ(h.Flags, 0x0064);
    EXPECT_EQ(h.Values, (std::array<uint16_t, 6>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(h.HeightExtension, 3);
    EXPECT_EQ(h.SpecialSize, 16 + 40 + 20);
    EXPECT_EQ(h.SamplePresent, 1);
    EXPECT_EQ(h.LastValue, 0xBEEF);
    EXPECT_EQ(h.EncodedSize, int32_t(b.encoded.size()));
    EXPECT_EQ(h.TotalSize, int32_t(b.Build().size() - 3));
    EXPECT_EQ(font.FileSize(), h.TotalSize);

    const TCharDirEntry e = font.GetCharInfo(65);
    EXPECT_EQ(e.Flags, 0x42);
    EXPECT_EQ(e.Aux, 7);
    // The 32 metric bits split into 10, 10, 6 and 6, lowest first: 0x0ABCDEF1 gives 0x2F1, 0x337,
    // 0x2B and 2.
    EXPECT_EQ(e.MetricA, 0x0ABCDEF1 & 0x3FF);
    EXPECT_EQ(e.MetricB, (0x0ABCDEF1 >> 10) & 0x3FF);
    EXPECT_EQ(e.MetricC, (0x0ABCDEF1 >> 20) & 0x3F);
    EXPECT_EQ(e.MetricD, (0x0ABCDEF1u >> 26) & 0x3F);
    // An entry that is not defined keeps even an offset of -5, which is an error for a run-length
    // character.
    EXPECT_EQ(font.GetCharInfo(90).DataOffset, -5);

    EXPECT_EQ(font.KerningTable().size(), 7u);
    EXPECT_EQ(font.PlacementPresent(), 768);
    EXPECT_EQ(font.PlacementTables()[1], 1 ^ 0x55);
    EXPECT_EQ(font.SampleHeader(), (std::array<uint16_t, 5>{1, 5, 4, 2, 3}));
    EXPECT_EQ(font.SampleBlock().size(), 10u + 5 * 4 + 2 * 3);
    EXPECT_EQ(font.SpecialRecord(71).size(), 40u);
    EXPECT_EQ(font.SpecialRecord(70).size(), 16u);
    EXPECT_EQ(font.ExtRecord(80).Block.size(), 5u * 4 * 4);
}

// The file is read in one go and the font's blocks are cut from that one buffer: the stream is
// still left after the font's last section, and a change to one block touches no other.
TEST(MachineFontReader, BlocksCutFromOneReadStayApart)
{
    FontBuilder b = RichFont();
    b.trailing = {9, 9, 9};
    const std::vector<uint8_t> bytes = b.Build();
    TMemoryStream in(bytes);
    TMachineFont font;
    ASSERT_TRUE(font.LoadFromStream(in));
    EXPECT_EQ(in.Position(), int64_t(bytes.size()) - 3);

    const auto copy = [](const TByteBlock& block) { return std::vector<uint8_t>(block.data(), block.data() + block.size()); };
    const auto kerning = copy(font.KerningTable());
    const auto special = copy(font.SpecialRecord(71));
    const auto sample = copy(font.SampleBlock());
    const auto ext = copy(font.ExtRecord(80).Block);
    const auto tail = std::vector<uint8_t>(font.GetCharData(70), font.GetCharData(70) + 3 * 2 * 4);
    // Deleting the first run-length character moves the rest of the encoded data down in place.
    ASSERT_TRUE(font.DeleteChar(65, true));
    // The data pointer is fetched again because the character has moved: the words of 65 filled
    // the first 20 bytes, and 70 started at byte 44.
    EXPECT_EQ(std::vector<uint8_t>(font.GetCharData(70), font.GetCharData(70) + tail.size()), tail);
    EXPECT_EQ(copy(font.KerningTable()), kerning);
    EXPECT_EQ(copy(font.SpecialRecord(71)), special);
    EXPECT_EQ(copy(font.SampleBlock()), sample);
    EXPECT_EQ(copy(font.ExtRecord(80).Block), ext);

    // Another font read from the same bytes has blocks of its own; a copy outlives its source.
    TMachineFont other;
    ASSERT_TRUE(LoadBytes(other, bytes));
    EXPECT_TRUE(other.HasPicture(65));
    auto copied = std::make_unique<TMachineFont>();
    copied->Assign(other);
    // The source is cleared before the copy is used, so a block that the copy merely borrowed
    // would show up here.
    other.Clear();
    EXPECT_EQ(copy(copied->SpecialRecord(71)), special);
    // Saving gives back the bytes read, less the 3 trailing ones, because each special record in
    // this font belongs to a code with the special bit set and none is dropped.
    EXPECT_EQ(SaveBytes(*copied), std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
}

TEST(MachineFontReader, EmptyStreamIsNoFontAndNoError)
{
    TMachineFont font;
    font.NewFont(3);
    TMemoryStream empty;
    // Zero bytes give false and no exception, while a single byte is already an invalid size.
    // NewFont runs first so that IsEmpty shows what the load did, not how the object started.
    EXPECT_FALSE(font.LoadFromStream(empty));
    EXPECT_TRUE(font.IsEmpty());
}

TEST(MachineFontReader, SmallestFileHasNoPictures)
{
    FontBuilder b;
    const auto bytes = b.Build();
    ASSERT_EQ(bytes.size(), 2184u);
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, bytes));
    for (int code = 0; code < 192; ++code)
        EXPECT_FALSE(font.HasPicture(code));
    EXPECT_EQ(font.FileSize(), 2184);
}

TEST(MachineFontReader, EveryFailureHasItsMessageAndLeavesTheFontCleared)
{
    // streamError separates two kinds of failure: true where the stream ends inside a block, false
    // where a value in the file is invalid or the file is below the smallest size.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
        bool streamError;
    };
    std::vector<Case> cases;
    // keep counts from the start of the file. The size fields still describe the full font, so the
    // load runs out in the block where the cut falls, and the message must name that block.
    auto cut = [](FontBuilder b, size_t keep) {
        auto bytes = b.Build();
        bytes.resize(keep);
        return bytes;
    };
    {
        cases.push_back({"too small", cut(FontBuilder{}, 2183), "Invalid File Size", false});
        cases.push_back({"one byte", {0}, "Invalid File Size", false});
    }
    {
        FontBuilder b;
        b.AddRunLength(5, {RunWord(1, 4)});
        cases.push_back({"cut in encoded data", cut(b, 2184 + 4), "Unexpected End of Stream. Encoded Font Data", true});
    }
    {
        FontBuilder b;
        b.encodedSize = 0x7FFFFFF0; // 2 GB announced in a small file: refused before allocating
        b.kerning.assign(900, 1);
        cases.push_back({"huge encoded size", b.Build(), "Unexpected End of Stream. Encoded Font Data", true});
    }
    {
        FontBuilder b;
        b.kerning = {1, 2, 3, 4};
        cases.push_back({"cut in kerning", cut(b, 2186), "Unexpected End of Stream. (Kerning Table)", true});
    }
    {
        FontBuilder b;
        b.dir[65].flags = 0x0A;
        b.AddRunLength(65, {RunWord(1, 1)}, 0x0A);
        b.AddSpecial(65, 30);
        // After the 8 encoded bytes, this cut falls 10 bytes into the record's 16-byte header; the
        // next one falls 4 bytes into the 14 that follow the header.
        cases.push_back({"cut in special header", cut(b, 2184 + 8 + 10), "Unexpected End of Stream. Special Character Data", true});
        cases.push_back({"cut in special data", cut(b, 2184 + 8 + 20), "Unexpected End of Stream. Special Character Data", true});
    }
    {
        FontBuilder b;
        b.AddSpecial(200, 40);
        // Code 200 has no directory entry, but its record must still be passed over to reach the
        // next section. A cut 4 bytes into its 24 extra bytes is therefore an error, with a text
        // of its own.
        cases.push_back({"cut in bogus data", cut(b, 2184 + 20),
                         "Unexpected End of Stream. Special Character Data - Bogus Data", true});
    }
    {
        FontBuilder b;
        b.SetPlacement();
        cases.push_back({"cut in placement", cut(b, 2184 + 700), "Unexpected End of Stream. (Placement Tables)", true});
    }
    {
        FontBuilder b;
        b.SetSample(0, 10, 10, 1, 1);
        cases.push_back({"cut in sample header", cut(b, 2184 + 6),
                         "Unexpected End of Stream. (Sample Character Data Header", true});
        cases.push_back({"cut in sample data", cut(b, 2184 + 50), "Unexpected End of Stream. (Sample Character Data)", true});
        FontBuilder huge;
        // Both areas announce 65535 x 65535 bytes, about 8.6 billion together. That is more than
        // 32 bits can hold, and the load must still see that the stream is too short for it.
        huge.sample = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        cases.push_back({"huge sample", huge.Build(), "Unexpected End of Stream. (Sample Character Data)", true});
    }
    {
        FontBuilder b;
        b.AddExt(65, 10, 20);
        b.AddExt(66, 1, 1);
        // The size of the first record, 12 + 11 x 21 x 4. The cut below falls 5 bytes into the
        // header of the second.
        const size_t first = 936;
        cases.push_back({"cut in extended header", cut(b, 2184 + first + 5),
                         "Unexpected End of Stream. (Extended RGB Area - Char #66 Header).", true});
        cases.push_back({"cut in extended data", cut(b, 2184 + 100),
                         "Unexpected End of Stream. (Extended RGB Area - Char #65 Data).", true});
    }
    {
        FontBuilder b;
        b.AddRunLength(7, {RunWord(1, 2)});
        b.dir[7].offset = -1;
        cases.push_back({"negative offset", b.Build(), "Start Data negative. CharIndex = 7", false});
        b.dir[7].offset = 9;
        cases.push_back({"offset past the data", b.Build(), "Start Data out of bounds. CharIndex = 7", false});
        // An offset equal to the encoded size passes that check but finds no words there.
        b.dir[7].offset = 8;
        cases.push_back({"offset at the end", b.Build(),
                         "Encoded font data out of bounds for CharID 7.\r\nFont Name: Test Font, Plain", false});
    }
    {
        FontBuilder b;
        b.fileHeaderName = "";
        b.effectName = "";
        // One non-zero word and then three zero bytes, too few for a closing zero word. With the
        // file header name and the effect name both empty, the message falls back to the font
        // header name.
        b.encoded = {0, 0, 0, 9, 0, 0, 0};
        b.dir[12] = {0x42, 0, 0, 0};
        cases.push_back({"words without a zero word", b.Build(),
                         "Encoded font data out of bounds for CharID 12.\r\nFont Name: Test Font Header", false});
    }
    {
        FontBuilder b;
        b.dir[12] = {0x42, 0, 0, 0};
        cases.push_back({"run-length without encoded data", b.Build(),
                         "Cannot locate encoded font data for CharID 12.\r\nFont Name: Test Font, Plain", false});
    }
    {
        FontBuilder b;
        b.AddRGBA(12, 4, 4);
        b.encoded.resize(b.encoded.size() - 1);
        cases.push_back({"RGBA pixels past the data", b.Build(),
                         "Encoded font data out of bounds for CharID 12.\r\nFont Name: Test Font, Plain", false});
    }
    {
        FontBuilder b;
        b.specialSize = -16;
        cases.push_back({"negative special size", b.Build(), "Invalid Spec Char Data Size", false});
    }
    {
        FontBuilder b;
        b.AddRunLength(65, {RunWord(1, 1)}, 0x0A);
        b.AddSpecial(65, 40);
        gs::test::putU16(b.special, 14, 15);
        cases.push_back({"special record below 16", b.Build(), "Invalid Spec Char Data Size. Ascii 65.", false});
    }
    {
        FontBuilder b;
        b.AddExt(65, 2, 2);
        gs::test::putU32(b.ext[65], 0, 11);
        cases.push_back({"extended record below 12", b.Build(),
                         "(Invalid Abs Char Data Size. Extended RGB Area - Char #65).", false});
        // The dimensions call for 12 + 36 = 48 bytes, and the field says 52. The huge size below
        // gets the same message and not an end of stream, so the mismatch is reported ahead of the
        // missing bytes.
        gs::test::putU32(b.ext[65], 0, 12 + 3 * 3 * 4 + 4);
        cases.push_back({"extended record not matching", b.Build(), "Invalid Abs Char Data Size", false});
        gs::test::putU32(b.ext[65], 0, 0x7FFFFFFF);
        cases.push_back({"extended record huge", b.Build(), "Invalid Abs Char Data Size", false});
    }

    for (const Case& c : cases) {
        TMachineFont font;
        // The font is filled first, so the checks below show that a failed load clears what was
        // there.
        ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
        const LoadFailure f = LoadFails(font, c.bytes);
        EXPECT_EQ(f.message, c.message) << c.what;
        EXPECT_EQ(f.streamError, c.streamError) << c.what;
        EXPECT_TRUE(font.IsEmpty()) << c.what;
        EXPECT_EQ(font.FileSize(), 0) << c.what;
        EXPECT_FALSE(font.HasPicture(65)) << c.what;
        EXPECT_TRUE(font.EncodedData().empty()) << c.what;
    }
}

TEST(MachineFontReader, StreamPositionCountsForEveryBlock)
{
    // The reader starts at the stream's position; its size check is on the whole stream.
    std::vector<uint8_t> bytes = FontBuilder{}.Build();
    // At 2100 only 84 bytes are left for the 136-byte file header. At 1895 there are 289: 264 for
    // the two headers, two whole entries and 5 bytes of entry 2, counted from 0. At 136 there are
    // 2048, enough for 178 whole entries and 4 bytes more.
    struct Case {
        int64_t position;
        std::string message;
    } cases[] = {
        {2100, "Unexpected End of Stream. "},
        {2184 - 136 - 128 - 25, "Unexpected End of Stream. Char Directory - #2"},
        {136, "Unexpected End of Stream. Char Directory - #178"},
    };
    for (const Case& c : cases) {
        TMemoryStream in(bytes);
        in.SetPosition(c.position);
        TMachineFont font;
        EXPECT_EQ(LoadFails(font, in).message, c.message) << c.position;
    }
    // A font that starts after other bytes loads from there.
    std::vector<uint8_t> prefixed(50, 0xEE);
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    TMemoryStream in(prefixed);
    in.SetPosition(50);
    TMachineFont font;
    EXPECT_TRUE(font.LoadFromStream(in));
    EXPECT_EQ(font.FontNumberText(), "1234");
}

TEST(MachineFontReader, ShortReadsAndWritesAreStreamErrors)
{
    FontBuilder b;
    b.AddRunLength(5, {RunWord(1, 4)});
    // The encoded data fills bytes 2184 to 2191, so a mark at 2190 lets 6 of its 8 bytes through.
    ShortReadStream in(b.Build(), 2190);
    TMachineFont font;
    const LoadFailure f = LoadFails(font, in);
    EXPECT_EQ(f.message, "Error Reading Stream. Encoded Font Data");
    EXPECT_TRUE(f.streamError);

    // A short read names the block it cuts: a record's data or the next record's header.
    FontBuilder ext;
    ext.AddExt(65, 2, 2);
    ext.AddExt(66, 2, 2);
    // The first record takes 12 + 36 = 48 bytes. The marks below fall one byte before its end, 5
    // bytes into the second header and 1 byte into the second record's pixels.
    const int64_t secondHeader = 2184 + 12 + 3 * 3 * 4;
    for (const auto& [mark, message] : std::vector<std::pair<int64_t, std::string>>{
             {secondHeader - 1, "Error Reading Stream. (Extended RGB Area - Char #65 Data)."},
             {secondHeader + 5, "Error Reading Stream. (Extended RGB Area - Char #66 Header)."},
             {secondHeader + 13, "Error Reading Stream. (Extended RGB Area - Char #66 Data)."},
         }) {
        ShortReadStream cut(ext.Build(), mark);
        EXPECT_EQ(LoadFails(font, cut).message, message) << mark;
    }

    ASSERT_TRUE(LoadBytes(font, b.Build()));
    ShortWriteStream out;
    try {
        font.SaveToStream(out);
        ADD_FAILURE() << "no exception";
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Error Writing Stream. (Machine Font File Header)");
    }

    uint8_t buffer[4];
    EXPECT_EQ(ReadStreamBlock(nullptr, buffer, 0, "x"), 0); // nothing to read: no stream needed
    // The inner handler checks the text and throws again, so that EXPECT_THROW can check the type
    // as well.
    EXPECT_THROW(
        try { ReadStreamBlock(nullptr, buffer, 4, "x"); } catch (const EStreamError& e) {
            EXPECT_STREQ(e.what(), "Invalid Stream.");
            throw;
        },
        EStreamError);
    EXPECT_THROW(
        try { WriteStreamBlock(nullptr, buffer, 4, "x"); } catch (const EStreamError& e) {
            EXPECT_STREQ(e.what(), "Invalid Stream.");
            throw;
        },
        EStreamError);
}

TEST(MachineFontReader, SpecialRecordsFollowTheirCharacters)
{
    FontBuilder b;
    // 0x4A is 0x42 with bit 0x08 added, the bit that lets a character keep its special record.
    b.AddRunLength(65, {RunWord(1, 2)}, 0x4A);
    b.AddRunLength(66, {RunWord(1, 2)}, 0x42); // no special bit: its record is dropped
    b.AddSpecial(66, 24);
    b.AddSpecial(200, 40); // beyond the codes: skipped with its 24 trailing bytes
    b.AddSpecial(65, 16);
    b.AddSpecial(65, 32);  // a later record for the same code replaces the earlier one
    const auto bytes = b.Build();
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, bytes));
    EXPECT_TRUE(font.SpecialRecord(66).empty());
    EXPECT_EQ(font.SpecialRecord(65).size(), 32u);
    EXPECT_EQ(font.Header().SpecialSize, 32);
    // The file holds 112 bytes of special records and only the last 32 are kept, so the total is
    // 80 less than what was read.
    EXPECT_EQ(font.Header().TotalSize, int32_t(bytes.size()) - (24 + 40 + 16));
    EXPECT_EQ(font.FileSize(), font.Header().TotalSize);
    // What is written is what was kept.
    const auto saved = SaveBytes(font);
    EXPECT_EQ(int64_t(saved.size()), font.Header().TotalSize);
}

TEST(MachineFontReader, ExtendedRecordDimensions)
{
    FontBuilder b;
    b.AddExt(65, 10, 20);
    ASSERT_EQ(b.ext[65].size(), 936u);
    b.trailing.assign(100, 0xAB);
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    // The record stores 11 x 21; the extra column and row are taken off again here.
    EXPECT_EQ(font.GetCharInfo(65).Width, 10);
    EXPECT_EQ(font.GetCharInfo(65).Height, 20);
    EXPECT_EQ(font.ExtRecordSize(65), 936);
    EXPECT_TRUE(font.HasRGBPicture(65));

    // A record whose header gives a dimension of 0 holds no pixels; it loads and saves as read.
    FontBuilder z;
    z.AddExt(66, 3, 3);
    // The record is cut down to its header. Its size field must then say 12, which agrees with a
    // width of 0 whatever the height is; any other size would be refused as not matching the
    // dimensions.
    z.ext[66].resize(12);
    gs::test::putU32(z.ext[66], 0, 12);
    gs::test::putU16(z.ext[66], 8, 0);
    const auto bytes = z.Build();
    TMachineFont zero;
    ASSERT_TRUE(LoadBytes(zero, bytes));
    EXPECT_FALSE(zero.HasPicture(66));
    EXPECT_EQ(zero.FileSize(), int64_t(bytes.size()));
    EXPECT_EQ(SaveBytes(zero), bytes);
}
