/*
 * Feeds hand-built still messages to TChyronStillStore through an in-memory stream and checks what
 * the store holds afterwards: the picture, its name, the header words, the database record and,
 * after a fault, the error text and the emptied state. Most cases start from default
 * StillMessageFields, change a field or two and let BuildStillMessage lay out the bytes, so they
 * lean on the builder's defaults for whatever they leave unset. ReadError turns the outcome of a
 * read into a string, and ExpectCleared says what a store must look like after a failed read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MessageBuilders.h"
#include "base/Stream.h"
#include "pictures/StillStore.h"

using namespace gs;
using gs::test::BuildStillMessage;
using gs::test::StillMessageFields;

namespace {

// The EAbort handler stands first, so an abort gives the fixed word "abort" and not its own
// message. Success has a text too, which lets one table hold good and bad messages alike.
std::string ReadError(TChyronStillStore& store, const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    try {
        store.ReadStillMessage(stream);
    } catch (const EAbort&) {
        return "abort";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

std::vector<uint8_t> With(void (*change)(StillMessageFields&))
{
    StillMessageFields fields;
    change(fields);
    return BuildStillMessage(fields);
}

// Cleared means more than having no pixels: the message type must be back at 717 even when the
// refused message declared 715 or 722.
void ExpectCleared(const TChyronStillStore& store)
{
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.Pixels(), nullptr);
    EXPECT_TRUE(store.Name().empty());
    EXPECT_EQ(store.FileHeader().MsgType, 717u);
    EXPECT_EQ(store.DBRecord(), TDBRecord{});
}

} // namespace

TEST(StillStore, NewStoreHeaders)
{
    TChyronStillStore a(0, true);
    EXPECT_EQ(a.FileHeader().MsgType, 717u);
    EXPECT_EQ(a.FileHeader().Default, -1);
    EXPECT_EQ(a.FileHeader().Description, "Still Store Message");
    EXPECT_EQ(a.MsgHeader().Words[0], 0x8000);
    EXPECT_EQ(a.MsgHeader().Words[3], 0x0404);
    EXPECT_EQ(a.MsgHeader().Words[1], 0xABCD);
    // The first argument picks word 0 (0 and 2 give 0x8000, 1 gives 0), and the second decides bit
    // 2 of word 3: 0x0404 with it, 0x0400 without.
    TChyronStillStore b(1, false);
    EXPECT_EQ(b.MsgHeader().Words[0], 0x0000);
    EXPECT_EQ(b.MsgHeader().Words[3], 0x0400);
    TChyronStillStore c(2, false);
    EXPECT_EQ(c.MsgHeader().Words[0], 0x8000);
    a.Clear();
    EXPECT_EQ(a.FileHeader().Default, 0) << "Clear leaves the second field 0";
}

TEST(StillStore, ReadsType717)
{
    StillMessageFields fields;
    fields.width = 3;
    fields.height = 2;
    TChyronStillStore store;
    TMemoryStream stream(BuildStillMessage(fields));
    store.ReadStillMessage(stream);
    EXPECT_EQ(store.Name(), "Sunset");
    EXPECT_EQ(store.Info(), NewLogoInfo(3, 2));
    const auto pixels = gs::test::TestPixelBytes(6);
    EXPECT_EQ(0, std::memcmp(store.Pixels(), pixels.data(), 24)) << "pixels follow the RGBA header";
    EXPECT_EQ(store.LayoutIndex, 0);
    EXPECT_TRUE(store.FormatBit2);
    EXPECT_EQ(store.DBRecord(), TDBRecord{}) << "N = 0";
    // The read has to use up the message to its last byte; a miscounted block would leave the
    // stream short of its end.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(StillStore, NamesFromDescriptions)
{
    struct Case { const char* description; const char* name; };
    // The order of the steps shows in the odd rows. "RGBA" is tried before "Image Tools", so
    // "Image Tools: RGBA" keeps its RGBA, and a colon between the two stops the second prefix from
    // matching. A leading space likewise hides "Still Store" from the prefix check and is trimmed
    // only afterwards.
    const Case cases[] = {
        {"Still Store Message: Sunset", "Sunset"},
        {"Still Store:Sunset", "Sunset"},
        {":RGBA Logo", "RGBA Logo"},       // each prefix once, in order
        {"RGBAImage Tools: x", "x"},
        {"RGBA: Image Tools x", "Image Tools x"},
        {"Image Tools: RGBA", "RGBA"},
        {" Still Store", "Still Store"},
    };
    for (const auto& c : cases) {
        StillMessageFields fields;
        fields.description = c.description;
        TChyronStillStore store;
        TMemoryStream stream(BuildStillMessage(fields));
        store.ReadStillMessage(stream);
        EXPECT_EQ(store.Name(), c.name) << c.description;
    }
}

TEST(StillStore, HeaderBitsAndLayout)
{
    struct Case { uint16_t word0, word3; const char* error; int layout; bool bit2; };
    const Case cases[] = {
        {0x8000, 0x0404, "no error", 0, true},
        {0x0000, 0x0400, "no error", 1, false},
        {0x0000, 0x0000, "no error", 1, false},
        {0x8001, 0x0404, "Invalid Message Header: type = 0x8001", -1, false},
        {0x0010, 0x0404, "Invalid Message Header: type = 0x0010", -1, false},
        {0x8000, 0x001C, "Invalid Message Header: type2 = 0x001c", -1, false},
    };
    for (const auto& c : cases) {
        StillMessageFields fields;
        fields.word0 = c.word0;
        fields.word3 = c.word3;
        TChyronStillStore store;
        EXPECT_EQ(ReadError(store, BuildStillMessage(fields)), c.error);
        // A layout of -1 marks the rows that must fail, where the store has to be empty instead of
        // holding a layout.
        if (c.layout >= 0) {
            EXPECT_EQ(store.LayoutIndex, c.layout) << std::hex << c.word0;
            EXPECT_EQ(store.FormatBit2, c.bit2);
        } else {
            ExpectCleared(store);
        }
    }
}

TEST(StillStore, DatabaseBlock)
{
    StillMessageFields fields;
    // Fields are 31 bytes each: field 8 starts at 248 and field 24 covers 744 to 774, right before
    // the trailer byte at 775. The record thus takes 776 bytes and 224 of the 1000 are left over.
    fields.dbData.assign(1000, 0);
    std::memcpy(fields.dbData.data(), "abc", 3);
    std::memcpy(fields.dbData.data() + 31 * 8, "A description", 13);
    std::memset(fields.dbData.data() + 31 * 24, 'z', 31); // a full field: no terminator
    fields.dbData[775] = 9;
    fields.dbData[776] = 'Q'; // beyond the record: skipped
    TChyronStillStore store;
    TMemoryStream stream(BuildStillMessage(fields));
    store.ReadStillMessage(stream);
    const auto& rec = store.DBRecord();
    EXPECT_EQ(rec.Fields[TDBRecord::ST_ID], "abc");
    EXPECT_EQ(rec.Fields[TDBRecord::DESC], "A description");
    EXPECT_EQ(rec.Fields[TDBRecord::UNUSED3], std::string(31, 'z'));
    EXPECT_EQ(rec.Trailer, 9);
    EXPECT_EQ(store.DBData()[2], 0x03); // N = 1000 = 0x03E8
    EXPECT_EQ(store.DBData()[3], 0xE8);
    EXPECT_EQ(store.GetWidth(), 2) << "224 bytes skipped before the RGBA header";

    // Forty bytes hold field 0 and only the first nine bytes of field 1, which starts at 31. A
    // block that ends inside a field still fills what it reaches.
    fields.dbData.assign(40, 0);
    std::memcpy(fields.dbData.data() + 31, "node", 4);
    TMemoryStream shortBlock(BuildStillMessage(fields));
    store.ReadStillMessage(shortBlock);
    EXPECT_EQ(store.DBRecord().Fields[TDBRecord::ST_NODE], "node");
    // The four length bytes come first in DBData, so block byte n is at 4 + n and this is the
    // first byte after the block.
    EXPECT_EQ(store.DBData()[4 + 40], 0) << "zero beyond N";
}

TEST(StillStore, Type722PixelsAtFixedOffset)
{
    StillMessageFields fields;
    fields.type = 722;
    // The block does not move the pixels: the message stays at 1024 bytes plus 16 for the four
    // pixels.
    fields.dbData.assign(100, 1);
    auto msg = BuildStillMessage(fields);
    ASSERT_EQ(msg.size(), 1024u + 16);
    TChyronStillStore store;
    TMemoryStream stream(msg);
    store.ReadStillMessage(stream);
    const auto pixels = gs::test::TestPixelBytes(4);
    EXPECT_EQ(0, std::memcmp(store.Pixels(), pixels.data(), 16));
    EXPECT_FALSE(store.CMFHeader().IsClip());
    EXPECT_EQ(store.CMFHeader().FrameCount, 3u);
}

TEST(StillStore, Faults)
{
    struct Case { std::vector<uint8_t> msg; std::string error; };
    std::vector<Case> cases;
    cases.push_back({With([](StillMessageFields& s) { s.type = 715; }), "Invalid Message Type: 715"});
    cases.push_back({With([](StillMessageFields& s) { s.width = 0; }), "Invalid Still Picture Width: 0"});
    cases.push_back({With([](StillMessageFields& s) { s.height = 0; }), "Invalid Still Picture Height: 0"});
    cases.push_back({With([](StillMessageFields& s) { s.type = 722; s.clipSignature = 0x09081952; }), "abort"});
    // The default 2 x 2 picture needs 16 bytes, so this is one byte short.
    cases.push_back({With([](StillMessageFields& s) { s.pixelBytes = 15; }), "Unexpected End of Stream. Still Picture"});
    auto cutDb = With([](StillMessageFields& s) { s.dbData.assign(500, 0); });
    cutDb.resize(156 + 100);
    cases.push_back({cutDb, "Unexpected End of Stream. Database Record"});
    auto cutHeader = With([](StillMessageFields&) {});
    cutHeader.resize(100);
    cases.push_back({cutHeader, "Unexpected End of Stream. File Header"});
    auto cut722 = With([](StillMessageFields& s) { s.type = 722; });
    // The cut falls before offset 1024, where the pixels start, and is still reported as a missing
    // picture.
    cut722.resize(600);
    cases.push_back({cut722, "Unexpected End of Stream. Still Picture"});

    for (const auto& c : cases) {
        // A store that held a picture is empty after any failure
        TChyronStillStore store;
        // Without this good read the check at the end would also pass on a store that was never
        // filled.
        TMemoryStream good(BuildStillMessage(StillMessageFields{}));
        store.ReadStillMessage(good);
        ASSERT_FALSE(store.IsEmpty());
        EXPECT_EQ(ReadError(store, c.msg), c.error);
        ExpectCleared(store);
    }
}

TEST(StillStore, AssignCopiesEverything)
{
    StillMessageFields fields;
    fields.word0 = 0;
    fields.dbData.assign(10, 0);
    std::memcpy(fields.dbData.data(), "id", 2);
    TChyronStillStore a;
    TMemoryStream stream(BuildStillMessage(fields));
    a.ReadStillMessage(stream);
    a.SetFileName("f");
    // Built to differ from the source: layout 0 and no format bit here, layout 1 and the bit set
    // in the other, so both values below can only come from the copy.
    TChyronStillStore b(0, false);
    b.Assign(a);
    EXPECT_EQ(b.LayoutIndex, 1);
    EXPECT_TRUE(b.FormatBit2);
    EXPECT_EQ(b.Name(), "Sunset");
    EXPECT_EQ(b.FileName(), "f");
    EXPECT_NE(b.Pixels(), a.Pixels());
    EXPECT_EQ(0, std::memcmp(b.Pixels(), a.Pixels(), 16));
    EXPECT_EQ(b.DBRecord().Fields[TDBRecord::ST_ID], "id");
    EXPECT_EQ(b.MsgHeader().Words, a.MsgHeader().Words);
    b.Assign(nullptr);
    EXPECT_TRUE(b.IsEmpty());
}
