/*
 * Pins the bytes that TComponentWriter produces and checks that TComponentReader reads them back,
 * skips what a caller does not handle and raises EStreamError on malformed input. Expected streams
 * are mostly spelled out as byte lists, so the writer and reader are not merely checked against
 * each other. Reading has a fixed order: root header, properties, then owned components, after
 * which nothing may remain. A property callback that returns true has consumed the value itself;
 * one that returns false must leave it untouched for the reader to skip.
 */
#include <gtest/gtest.h>

#include "base/ComponentStream.h"

using namespace gs;

namespace {

// Takes ints so that character literals and hex values mix freely in one list; each is cut to its
// low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

void Append(std::vector<uint8_t>& v, const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }

// A palette file: the four values of its "Palette" property follow each other without a list.
std::vector<uint8_t> PaletteStream(const std::vector<uint8_t>& data)
{
    // The writer appends straight into this vector, so nothing has to be flushed before it is
    // returned.
    std::vector<uint8_t> out;
    TComponentWriter w(out);
    w.WriteRootHeader("TMaxPalette");
    w.WritePropertyName("Palette");
    w.WriteInteger(200);
    w.WriteString("iNFiNiT! Palette");
    w.WriteString(std::string(data.begin(), data.end()));
    w.WriteInteger(0);
    w.WriteListEnd(); // properties
    w.WriteListEnd(); // owned components
    return out;
}

// Returns the message so that callers can search it for a word. A missing exception is recorded as
// a failure and gives an empty string, so the caller's search fails as well; exceptions of other
// types pass through.
std::string ExpectStreamError(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EStreamError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no EStreamError";
    return {};
}

} // namespace

TEST(ComponentStream, PaletteLayoutByteForByte)
{
    // Since 7 is odd, the pattern runs through all 256 byte values, zero included, so the data
    // survives only if strings are handled by length and not by a terminator.
    std::vector<uint8_t> data(1024);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    auto out = PaletteStream(data);

    // 51 bytes come before the palette data, 1024 are the data and 4 close the stream: 51 + 1024 +
    // 4 = 1079.
    ASSERT_EQ(out.size(), 1079u);
    std::vector<uint8_t> head(out.begin(), out.begin() + 51);
    std::vector<uint8_t> expected;
    Append(expected, "TPF0");
    expected.push_back(0x0B);
    Append(expected, "TMaxPalette");
    // An empty component name is a lone zero length; the 0x07 after it is already the length of
    // "Palette".
    expected.push_back(0x00);
    expected.push_back(0x07);
    Append(expected, "Palette");
    // 200 does not fit a signed byte, so it takes tag 0x03 and two little-endian bytes, C8 00. Tag
    // 0x06 starts a short string whose length byte is 0x10, or 16.
    for (int b : {0x03, 0xC8, 0x00, 0x06, 0x10})
        expected.push_back(uint8_t(b));
    Append(expected, "iNFiNiT! Palette");
    // 1024 is too long for a one-byte length, so tag 0x0C is followed by four little-endian length
    // bytes: 00 04 00 00.
    for (int b : {0x0C, 0x00, 0x04, 0x00, 0x00})
        expected.push_back(uint8_t(b));
    EXPECT_EQ(head, expected);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin() + 51));
    // The tail is the integer 0 (02 00), then one zero ending the properties and one ending the
    // owned components.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1075, out.end()), Bytes({0x02, 0x00, 0x00, 0x00}));

    // And back.
    TComponentReader r(out);
    TComponentHeader h = r.ReadRootHeader();
    EXPECT_EQ(h.className, "TMaxPalette");
    EXPECT_EQ(h.name, "");
    std::string got;
    // The callback has to read all four values, because no list mark tells the reader where they
    // end. Stopping early would leave a value tag where the next property name or the end mark is
    // expected.
    r.ReadProperties([&](const std::string& name) {
        EXPECT_EQ(name, "Palette");
        EXPECT_EQ(r.ReadInteger(), 200);
        EXPECT_EQ(r.ReadString(), "iNFiNiT! Palette");
        got = r.ReadString();
        EXPECT_EQ(r.ReadInteger(), 0);
        return true;
    });
    // Consumes the last zero, which ends the owned components; without this call one byte would
    // remain.
    r.SkipComponents();
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(got, std::string(data.begin(), data.end()));
}

TEST(ComponentStream, IntegersUseTheShortestFormAndReadBack)
{
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // The pairs sit on both sides of each limit. 127 fits tag 0x02 with one byte, but 128 in one
    // byte would read back as -128, so it moves to tag 0x03 with two; beyond 16 bits tag 0x04
    // carries four.
    const Case cases[] = {
        {0, Bytes({0x02, 0x00})},
        {127, Bytes({0x02, 0x7F})},
        {-128, Bytes({0x02, 0x80})},
        {128, Bytes({0x03, 0x80, 0x00})},
        {-129, Bytes({0x03, 0x7F, 0xFF})},
        {256, Bytes({0x03, 0x00, 0x01})},
        {32767, Bytes({0x03, 0xFF, 0x7F})},
        {-32768, Bytes({0x03, 0x00, 0x80})},
        {32768, Bytes({0x04, 0x00, 0x80, 0x00, 0x00})},
        {-32769, Bytes({0x04, 0xFF, 0x7F, 0xFF, 0xFF})},
        {INT32_MIN, Bytes({0x04, 0x00, 0x00, 0x00, 0x80})},
        {INT32_MAX, Bytes({0x04, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        TComponentWriter(out).WriteInteger(c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        TComponentReader r(out);
        EXPECT_EQ(r.ReadInteger(), c.value);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // A 64-bit value is no 32-bit integer, but ReadInt64 takes it.
    auto i64 = Bytes({0x13, 1, 0, 0, 0, 1, 0, 0, 0});
    // The payload is 1 + 2^32, whose low half is 1: a reader that merely truncated would return 1
    // here instead of throwing.
    EXPECT_THROW(TComponentReader(i64).ReadInteger(), EStreamError);
    EXPECT_EQ(TComponentReader(i64).ReadInt64(), 0x100000001LL);
}

TEST(ComponentStream, StringFormsAndBooleans)
{
    // 255 is the longest text a one-byte length can describe, and 256 the first that needs the
    // long form.
    for (size_t len : {0u, 1u, 255u, 256u, 300u}) {
        std::string text(len, 'x');
        if (len)
            text[len - 1] = '\xE9'; // 8-bit text stays as it is
        std::vector<uint8_t> out;
        TComponentWriter(out).WriteString(text);
        EXPECT_EQ(out[0], len <= 255 ? 0x06 : 0x0C) << len;
        // The overhead is a tag plus one length byte, or a tag plus four: 255 characters make 257
        // bytes, 256 make 261.
        EXPECT_EQ(out.size(), len + (len <= 255 ? 2 : 5));
        EXPECT_EQ(TComponentReader(out).ReadString(), text);
    }
    // Wide and UTF-8 strings read as UTF-8 (a surrogate pair included).
    auto wide = Bytes({0x12, 3, 0, 0, 0, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE});
    // The wide length counts 16-bit units, not bytes or characters: 'A', D83D and DE00 are three
    // units but two characters, and the pair becomes four UTF-8 bytes.
    EXPECT_EQ(TComponentReader(wide).ReadString(), "A\xF0\x9F\x98\x80");
    auto utf8 = Bytes({0x14, 2, 0, 0, 0, 0xC3, 0xA9});
    EXPECT_EQ(TComponentReader(utf8).ReadString(), "\xC3\xA9");

    std::vector<uint8_t> out;
    TComponentWriter w(out);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteIdent("fmTGA");
    w.WriteBinary(Bytes({1, 2, 3}));
    // A boolean is its tag alone, 0x09 for true and 0x08 for false. An identifier has a one-byte
    // length, binary data a four-byte one.
    EXPECT_EQ(out, Bytes({0x09, 0x08, 0x07, 5, 'f', 'm', 'T', 'G', 'A', 0x0A, 3, 0, 0, 0, 1, 2, 3}));
    TComponentReader r(out);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadIdent(), "fmTGA");
    EXPECT_EQ(r.ReadBinary(), Bytes({1, 2, 3}));
}

TEST(ComponentStream, UnknownPropertiesAndOwnedComponentsAreSkipped)
{
    std::vector<uint8_t> s;
    Append(s, "TPF0");
    // Filer flags with a child position before the class name.
    for (int b : {0xF2, 0x02, 0x05})
        s.push_back(uint8_t(b));
    // The 0x02, 0x05 before this is an ordinary tagged integer, the child position; it has to be
    // consumed before this length byte of "TRoot" can be read.
    s.push_back(5);
    Append(s, "TRoot");
    s.push_back(2);
    Append(s, "me");
    // Writes a length byte, the name and the raw value bytes. Nothing checks the value, so the
    // list must hold one complete value, tag included, or everything after it is read out of step.
    auto prop = [&](const std::string& name, std::initializer_list<int> value) {
        s.push_back(uint8_t(name.size()));
        Append(s, name);
        for (int b : value)
            s.push_back(uint8_t(b));
    };
    prop("Tag", {0x04, 1, 2, 3, 4});
    // Ten payload bytes, an 80-bit float holding 1.0; the next property holds 1.0 as an eight-byte
    // double.
    prop("Ratio", {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
    prop("Dbl", {0x15, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    prop("Bin", {0x0A, 2, 0, 0, 0, 9, 9});
    // A set has no count: its names follow one another until an empty one.
    prop("Opts", {0x0B, 2, 'o', '1', 2, 'o', '2', 0});
    // The inner list's zero must not end the outer list, which still holds a boolean. The integer
    // 1 has the same byte as the list tag, so payloads must be stepped over and not scanned.
    prop("Nest", {0x01, 0x02, 1, 0x01, 0x06, 1, 'x', 0x00, 0x09, 0x00});
    // A collection of two items, the second with an order number.
    prop("Items", {0x0E, 0x01, 4, 'N', 'a', 'm', 'e', 0x06, 1, 'a', 0x00,
                   0x02, 7, 0x01, 0x00, 0x00});
    prop("Wide", {0x12, 1, 0, 0, 0, 'w', 0});
    prop("Ref", {0x0D});
    // Comes last on purpose of the check: 42 is found only if each skip before it consumed exactly
    // its own value.
    prop("Keep", {0x02, 42});
    s.push_back(0); // end of properties
    // One owned component with a property and a child of its own.
    s.push_back(7);
    Append(s, "TButton");
    s.push_back(2);
    Append(s, "b1");
    prop("Left", {0x03, 0x10, 0x01});
    s.push_back(0);
    s.push_back(6);
    Append(s, "TLabel");
    // Three zeros with different meanings: TLabel's empty name, the end of its properties and the
    // end of its components.
    s.push_back(0);
    s.push_back(0);
    s.push_back(0);
    s.push_back(0); // end of b1's components
    s.push_back(0); // end of the root's components

    TComponentReader r(s);
    TComponentHeader h = r.ReadRootHeader();
    EXPECT_EQ(h.className, "TRoot");
    EXPECT_EQ(h.name, "me");
    std::vector<std::string> seen;
    int keep = 0;
    r.ReadProperties([&](const std::string& name) {
        seen.push_back(name);
        if (name == "Keep") {
            keep = r.ReadInteger();
            return true;
        }
        return false;
    });
    r.SkipComponents();
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(keep, 42);
    // Only the root's own properties reach the callback; "Name" inside the collection and "Left"
    // of the owned button are not among the ten.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(ComponentStream, MalformedStreamsRaiseClearErrors)
{
    EXPECT_NE(ExpectStreamError([] {
                  auto s = Bytes({'T', 'P', 'F', '1', 0, 0});
                  TComponentReader(s).ReadRootHeader();
              }).find("TPF0"),
              std::string::npos);
    EXPECT_NE(ExpectStreamError([] {
                  std::vector<uint8_t> s;
                  TComponentWriter(s).WriteRootHeader("TOther");
                  TComponentReader(s).ReadRootHeader("TLyricSettings");
              }).find("TOther"),
              std::string::npos);
    // Wrong kinds of value.
    auto str = Bytes({0x06, 1, 'a'});
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(str).ReadInteger(); }).find("integer"), std::string::npos);
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(str).ReadBoolean(); }).find("boolean"), std::string::npos);
    auto num = Bytes({0x02, 1});
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(num).ReadString(); }).find("string"), std::string::npos);
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(num).ReadListBegin(); }).find("list"), std::string::npos);
    auto unknown = Bytes({0x40});
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(unknown).SkipValue(); }).find("unknown value type"),
              std::string::npos);
    // Lengths that claim more than the stream holds are refused before anything is allocated.
    for (auto bad : {Bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF}),
                     Bytes({0x0A, 0x00, 0x00, 0x00, 0x80, 1}), Bytes({0x06, 5, 'a'})}) {
        // 0xFFFFFFFF is -1 as a signed length, and doubled for wide text it no longer fits 32
        // bits; both must still be refused. One input is binary data and not a string, so here
        // some message is enough.
        EXPECT_NE(ExpectStreamError([&] { TComponentReader(bad).ReadString(); }).size(), 0u);
        EXPECT_NE(ExpectStreamError([&] { TComponentReader(bad).SkipValue(); }).find("end of component stream"),
                  std::string::npos);
    }
    // Nesting is bounded.
    std::vector<uint8_t> deep(10000, 0x01);
    EXPECT_NE(ExpectStreamError([&] { TComponentReader(deep).SkipValue(); }).find("nested"), std::string::npos);
}

TEST(ComponentStream, EveryTruncationOfAValidStreamIsRefused)
{
    auto full = PaletteStream(std::vector<uint8_t>(1024, 0x11));
    auto read = [](std::span<const uint8_t> bytes) {
        TComponentReader r(bytes);
        r.ReadRootHeader("TMaxPalette");
        r.ReadProperties([&](const std::string&) {
            r.ReadInteger();
            r.ReadString();
            r.ReadString();
            r.ReadInteger();
            return true;
        });
        r.SkipComponents();
    };
    // The whole stream has to pass first, otherwise a refusal of a shortened one would prove
    // nothing.
    EXPECT_NO_THROW(read(full));
    for (size_t cut = 0; cut < full.size(); cut += (cut < 60 || cut > 1070) ? 1 : 97)
        EXPECT_THROW(read(std::span<const uint8_t>(full.data(), cut)), EStreamError) << cut;
}

TEST(ComponentStream, ReadRestOfStreamIsBounded)
{
    TMemoryStream m(Bytes({1, 2, 3, 4}));
    m.SetPosition(1);
    // The limit applies to what is left, not to the stream's size: from position 1 of 4, three
    // bytes remain, so 2 is too small and 3 just enough. The refusal does not move the position,
    // since the next call still gets all three.
    EXPECT_THROW(ReadRestOfStream(m, 2), EStreamError);
    EXPECT_EQ(ReadRestOfStream(m, 3), Bytes({2, 3, 4}));
}
