/*
 * Checks a palette of eight sub-palettes: default colours, byte layout, index checks, display
 * order and stream format. The tests change a palette through its setters or its raw bytes and
 * then read it back by another route. The stream tests build on the bytes that Written returns,
 * whose layout one test pins exactly; the reader tests edit such bytes at fixed offsets, so a
 * change of format breaks those edits as well. Failing loads go through ReadError, which also
 * checks that the target palette kept its contents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "pictures/Palette.h"
#include "support/TestSupport.h"

using namespace gs;

namespace {

// Red goes in the lowest byte, so Rgb(1, 2, 3) is 0x030201. The parts are not masked: each must be
// 0 to 255, or it spills into the next one.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

std::vector<uint8_t> Written(const TMaxPalette& p)
{
    TMemoryStream s;
    p.WriteToStream(s);
    return s.Bytes();
}

void ReadInto(TMaxPalette& p, const std::vector<uint8_t>& bytes)
{
    TMemoryStream s(bytes);
    p.ReadFromStream(s);
}

// Gives the message of the exception a load raises, or an empty string when the load succeeds; the
// empty string then fails the caller's prefix check.
std::string ReadError(const std::vector<uint8_t>& bytes)
{
    TMaxPalette p;
    // The default body colour 1 is black. A different value here exposes a reader that resets the
    // palette, or copies default data from the stream, before it fails.
    p.SetBodyColor(1, Rgb(1, 2, 3));
    TMaxPalette before;
    before.Assign(p);
    try {
        ReadInto(p, bytes);
    } catch (const Exception& e) {
        EXPECT_TRUE(p.SameAs(before)) << "a failed read changed the palette";
        return e.what();
    }
    return "";
}

// Searching backwards from position 0 can match only at the very start, so whatever follows the
// prefix is free to vary.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

TEST(Palette, DefaultContents)
{
    TMaxPalette p;
    struct Case {
        int n, c; // c: 0 body, -1 edge, else colour number
        uint32_t color;
    } cases[] = {
        {1, 0, Rgb(0, 0, 0)},       {1, -1, Rgb(128, 128, 128)}, {1, 1, Rgb(8, 8, 8)},
        {1, 29, Rgb(232, 232, 232)}, {2, 0, Rgb(0, 191, 0)},     {2, 1, Rgb(0, 255, 8)},
        {3, 5, Rgb(40, 0, 255)},    {4, -1, Rgb(0, 128, 128)},  {4, 2, Rgb(16, 255, 255)},
        {5, 0, Rgb(191, 0, 0)},     {5, 3, Rgb(255, 24, 0)},    {6, 29, Rgb(255, 255, 232)},
        {7, 10, Rgb(255, 80, 255)}, {8, 0, Rgb(217, 217, 217)}, {8, 1, Rgb(248, 248, 248)},
        {8, 29, Rgb(24, 24, 24)},
    };
    for (const Case& k : cases) {
        // Zero and negative numbers pick the body and edge getters, because GetSubColor accepts
        // neither: {4, -1} reads an edge, {4, 2} reads colour 2.
        const uint32_t got = k.c == 0 ? p.GetBodyColor(k.n) : k.c < 0 ? p.GetEdgeColor(k.n) : p.GetSubColor(k.n, k.c);
        EXPECT_EQ(got, k.color) << "sub-palette " << k.n << " entry " << k.c;
    }
    // Entry 0 and the unused byte of every entry are zero.
    for (int n = 1; n <= 8; ++n) {
        const TSubPalette& sub = *p.SubPaletteByNumber(n);
        for (int e = 0; e < 32; ++e)
            EXPECT_EQ(sub[size_t(e) * 4 + 2], 0);
        // The OR is zero only if all three bytes are; byte 2 was covered by the loop above.
        EXPECT_EQ(sub[0] | sub[1] | sub[3], 0);
    }
    // The green / blue / red byte order of an entry.
    const TSubPalette& sub2 = *p.SubPaletteByNumber(2);
    // Colour number c sits in entry c + 2, so entry 3 is colour 1, listed above as Rgb(0, 255, 8).
    EXPECT_EQ(PaletteGreen(sub2, 3), 255);
    EXPECT_EQ(PaletteBlue(sub2, 3), 8);
    EXPECT_EQ(PaletteRed(sub2, 3), 0);
}

TEST(Palette, SettersWriteOnlyColourBytes)
{
    TMaxPalette p;
    TSubPalette& sub3 = *p.SubPaletteByNumber(3);
    sub3[126] = 0x5A; // the unused byte of entry 31
    // Colour 29 is entry 31, the last one, and starts at byte 31 * 4 = 124. Its bytes are green,
    // blue, unused, red, so the setter must step over byte 126.
    p.SetSubColor(3, 29, Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(sub3[124], 0x22);
    EXPECT_EQ(sub3[125], 0x33);
    EXPECT_EQ(sub3[126], 0x5A);
    EXPECT_EQ(sub3[127], 0x11);
    EXPECT_EQ(p.GetSubColor(3, 29), Rgb(0x11, 0x22, 0x33));

    // The high byte of a plain colour is ignored; a system colour is resolved first.
    p.SetBodyColor(4, 0x02000000u | Rgb(9, 8, 7));
    EXPECT_EQ(p.GetBodyColor(4), Rgb(9, 8, 7));
    p.SetEdgeColor(4, 0x80000005u); // window background
    EXPECT_EQ(p.GetEdgeColor(4), Rgb(255, 255, 255));
}

TEST(Palette, IndexErrorsLeavePaletteUnchanged)
{
    TMaxPalette p;
    // Yields an empty string when nothing is thrown, which matches none of the expected messages,
    // so a missing range check fails too.
    auto message = [&](auto&& op) -> std::string {
        try {
            op();
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] { p.GetEdgeColor(0); }), "Invalid Edge Color Index");
    EXPECT_EQ(message([&] { p.SetEdgeColor(9, 0); }), "Invalid Edge Color Index");
    EXPECT_EQ(message([&] { p.GetBodyColor(9); }), "Invalid Body Color Index");
    EXPECT_EQ(message([&] { p.SetBodyColor(0, 0); }), "Invalid Body Color Index");
    // Colours run from 1 to 29; 30 would be entry 32, one past the end of the sub-palette.
    EXPECT_EQ(message([&] { p.GetSubColor(1, 30); }), "Invalid Subpalette Color Index");
    EXPECT_EQ(message([&] { p.SetSubColor(1, 0, 0); }), "Invalid Subpalette Color Index");
    EXPECT_EQ(message([&] { p.GetSubColor(0, 1); }), "Invalid Color Index");
    EXPECT_EQ(message([&] { TMaxPalette::CheckColorIndex(9); }), "Invalid Color Index");
    // One byte short of the full 8 * 32 * 4 = 1024.
    std::vector<uint8_t> small(1023, 7);
    EXPECT_EQ(message([&] { p.SetData(small); }), "Invalid Palette Size");
    TMaxPalette fresh;
    // Holds only if every rejected setter above threw before writing anything.
    EXPECT_TRUE(p.SameAs(fresh));
}

TEST(Palette, PositionsAndNumbers)
{
    TMaxPalette p;
    // A permutation of 1 to 8: position 1 shows sub-palette 5, position 8 shows sub-palette 1.
    const int expected[8] = {5, 7, 3, 4, 6, 2, 8, 1};
    for (int pos = 1; pos <= 8; ++pos) {
        EXPECT_EQ(TMaxPalette::PaletteNumberOf(pos), expected[pos - 1]);
        EXPECT_EQ(p.SubPalette(pos), p.SubPaletteByNumber(expected[pos - 1]));
    }
    EXPECT_EQ(TMaxPalette::PaletteNumberOf(0), -1);
    EXPECT_EQ(TMaxPalette::PaletteNumberOf(9), -1);
    // Lookups of a sub-palette answer a bad index with null, unlike the colour accessors, which
    // throw.
    EXPECT_EQ(p.SubPalette(9), nullptr);
    EXPECT_EQ(p.SubPaletteByNumber(0), nullptr);
    // Position 1 shows the red palette; sub-palettes are references into the data.
    EXPECT_EQ(PaletteRed(*p.SubPalette(1), 1), 191);
    (*p.SubPalette(1))[7] = 200;
    EXPECT_EQ(p.GetBodyColor(5), Rgb(200, 0, 0)) << "byte 7 is entry 1's red";
    // The data is stored by number, not by position: sub-palette 5 starts at 4 * 128, although it
    // is shown first.
    EXPECT_EQ(p.Data()[4 * 128 + 7], 200);
}

TEST(Palette, FileBytesAreExact)
{
    TMaxPalette p;
    const std::vector<uint8_t> bytes = Written(p);
    // 30 bytes of header, 16 of title text, 1 kind byte, 4 of length, 1024 of data and 4 of
    // trailer.
    ASSERT_EQ(bytes.size(), 1079u);
    const uint8_t head[] = {'T', 'P', 'F', '0', 0x0B, 'T', 'M', 'a', 'x', 'P', 'a', 'l', 'e', 't', 't', 'e',
                            0x00, 0x07, 'P', 'a', 'l', 'e', 't', 't', 'e', 0x03, 0xC8, 0x00, 0x06, 0x10};
    EXPECT_EQ(0, std::memcmp(bytes.data(), head, sizeof head));
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 46), "iNFiNiT! Palette");
    EXPECT_EQ(bytes[46], 0x0C);
    EXPECT_EQ(loadU32LE(&bytes[47]), 1024u);
    EXPECT_EQ(0, std::memcmp(&bytes[51], p.Data().data(), 1024));
    // A one-byte integer, here 0: the number of extra texts that follow the data.
    EXPECT_EQ(bytes[1075], 0x02);
    EXPECT_EQ(bytes[1076], 0x00);
    // These two zeros close the property list and then the list of child components.
    EXPECT_EQ(bytes[1077], 0x00);
    EXPECT_EQ(bytes[1078], 0x00);
}

TEST(Palette, RoundTripThroughFile)
{
    test::TempDir dir;
    TMaxPalette p;
    for (int n = 1; n <= 8; ++n)
        for (int c = 1; c <= 29; ++c)
            p.SetSubColor(n, c, Rgb(n * 30, c * 7, (n * c) & 255));
    p.SubPaletteByNumber(6)->at(2) = 0x77; // the unused byte travels too
    p.SaveToFile(dir / "a.ipf");
    TMaxPalette q;
    // Makes sure the later equality comes from the load and not from two palettes that were equal
    // already.
    EXPECT_FALSE(q.SameAs(p));
    q.LoadFromFile(dir / "a.ipf");
    EXPECT_TRUE(q.SameAs(p));
}

TEST(Palette, ReaderSkipsUnknownProperties)
{
    TMaxPalette source;
    source.SetSubColor(2, 2, Rgb(1, 2, 3));
    std::vector<uint8_t> bytes = Written(source);
    // Insert properties of every common kind before "Palette" and one after it, plus a flags
    // prefix before the class name and two extra texts in the palette property.
    std::vector<uint8_t> before = {
        0x03, 'T', 'a', 'g', 0x04, 0x10, 0x27, 0x00, 0x00,                  // Tag = 10000
        0x04, 'N', 'a', 'm', 'e', 0x06, 0x02, 'h', 'i',                     // Name = 'hi'
        0x03, 'S', 'e', 't', 0x0B, 0x01, 'a', 0x02, 'b', 'c', 0x00,         // Set = [a, bc]
        0x04, 'L', 'i', 's', 't', 0x01, 0x02, 0x05, 0x09, 0x08, 0x00,       // List = (5 True False)
        0x03, 'B', 'i', 'n', 0x0A, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB,      // Bin = {AABB}
        0x03, 'E', 'x', 't', 0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F,  // Ext = 1.0
        0x04, 'C', 'o', 'l', 'l', 0x0E, 0x02, 0x01, 0x01, 0x01, 'X', 0x12, 0x01, 0x00, 0x00, 0x00,
        'w', 0x00, 0x00, 0x01, 0x00, 0x00,                                  // Coll = <item 1: X = 'w'>, <item>
    };
    // Offset 17 is the first property: 4 signature bytes, 12 for the class name with its length, 1
    // for the empty component name.
    bytes.insert(bytes.begin() + 17, before.begin(), before.end());
    // Where the kind byte of the extras count, formerly at 1075, lies after the insertion; the
    // count itself is the next byte.
    const size_t extraAt = 17 + before.size() + 1075 - 17;
    // Two extra texts after the palette data.
    bytes[extraAt + 1] = 0x02;
    const std::vector<uint8_t> extras = {0x06, 0x01, 'x', 0x0C, 0x01, 0x00, 0x00, 0x00, 'y'};
    bytes.insert(bytes.begin() + long(extraAt + 2), extras.begin(), extras.end());
    const std::vector<uint8_t> after = {0x05, 'L', 'a', 't', 'e', 'r', 0x13, 1, 2, 3, 4, 5, 6, 7, 8};
    // Placed ahead of the two closing zeros, so it is still inside the property list.
    bytes.insert(bytes.end() - 2, after.begin(), after.end());
    // Done last, because it shifts every later byte by one and would invalidate the offsets used
    // above.
    bytes.insert(bytes.begin() + 4, 0xF0); // filer flags, no child position

    TMaxPalette p;
    ReadInto(p, bytes);
    EXPECT_TRUE(p.SameAs(source));
}

TEST(Palette, ReaderRejectsMalformedStreams)
{
    const std::vector<uint8_t> good = Written(TMaxPalette());
    // Each edit works on its own copy, so the cases do not build on each other.
    auto with = [&](auto&& edit) {
        std::vector<uint8_t> b = good;
        edit(b);
        return b;
    };
    // Data text 1023 bytes long (the 4-byte length says so and one byte is gone).
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) {
                  storeU32LE(&b[47], 1023);
                  b.erase(b.begin() + 51);
              })),
              "Invalid Palette Size");
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { b[0] = 'X'; })), "Invalid stream format");
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { b.resize(600); })), "Unexpected end of component stream");
    // Drops only the final zero, so even a stream with complete palette data must be closed
    // properly.
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { b.resize(1078); })), "Unexpected end of component stream");
    // The claimed length far exceeds the stream, and the reader has to report that as a premature
    // end.
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { storeU32LE(&b[47], 0xFFFFFFF0u); })), "Unexpected end of component stream");
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { b[25] = 0x06; })), "Invalid stream format"); // tag not an integer
    // Kind 0x04 takes a four-byte integer, but only three bytes remain.
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) { b[1075] = 0x04; })), "Unexpected end of component stream");   // extras count runs off
    EXPECT_PRED2(StartsWith, ReadError({'T', 'P', 'F', '0', 1, 'X', 0, 0, 0}), "Invalid Palette Size"); // no palette at all
    // An unknown property of an unknown value kind.
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) {
                  const std::vector<uint8_t> bad = {0x01, 'Q', 0x63};
                  b.insert(b.begin() + 17, bad.begin(), bad.end());
              })),
              "Invalid stream format");
    // Deeply nested lists are refused instead of exhausting the stack.
    EXPECT_PRED2(StartsWith, ReadError(with([](auto& b) {
                  std::vector<uint8_t> deep = {0x01, 'Q'};
                  // Every 0x01 opens another list inside the previous one, 100000 levels deep.
                  deep.insert(deep.end(), 100000, 0x01);
                  b.insert(b.begin() + 17, deep.begin(), deep.end());
              })),
              "Invalid stream format");
}

TEST(Palette, LoadingMissingFileFails)
{
    test::TempDir dir;
    TMaxPalette p;
    // A missing file must surface as a stream error rather than leave the caller with an
    // apparently loaded default palette.
    EXPECT_THROW(p.LoadFromFile(dir / "none.ipf"), EStreamError);
}
