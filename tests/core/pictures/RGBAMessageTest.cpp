/*
 * Tests the RGBA message format in both directions. The writer is compared with literal offsets
 * and values, and the reader is fed messages from MessageBuilders.h, so an error shared by writer
 * and reader cannot hide. Read expects success, while ReadError returns the error text and checks
 * that a failed read leaves no picture behind. The last tests use TRGBA, which wraps the reading
 * and writing for files and streams and must keep its old content when loading fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MessageBuilders.h"
#include "base/ByteOrder.h"
#include "base/Stream.h"
#include "base/Text.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/RGBAMessage.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::BuildRGBAMessage;
using gs::test::RGBAMessageFields;

namespace {

struct Pic {
    TLogoInfo info;
    PixelBuffer px;
    Pic(int w, int h) : info(NewLogoInfo(w, h)), px(AllocPixels(size_t(w) * h))
    {
        // Red and green together number the pixels up to 65536. Alpha 255 in the default format
        // means the writer has nothing to normalise, so pixels can be compared byte for byte.
        for (size_t i = 0; i < info.PixelCount(); ++i)
            px[i] = MakePel(255, uint8_t(i), uint8_t(i >> 8), 7);
    }
};

// The description field follows the two 4-byte values at the start of the file header.
std::string Description(const std::vector<uint8_t>& msg) { return FieldText(msg.data() + 8, 60); }

struct ReadResult {
    std::string name;
    TLogoInfo info;
    PixelBuffer px;
};

// A false return is recorded as a failure but does not stop the test, so callers get an empty
// result in that case.
ReadResult Read(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    ReadResult r;
    EXPECT_TRUE(ReadRGBAMsg(stream, r.name, r.info, r.px));
    return r;
}

std::string ReadError(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    // Starts with a value of its own, as a caller's variable would; the checks after a failure
    // cover the descriptor and the pixels.
    std::string name = "old";
    TLogoInfo info;
    PixelBuffer px;
    try {
        ReadRGBAMsg(stream, name, info, px);
    } catch (const std::exception& e) {
        EXPECT_TRUE(info.IsEmpty());
        EXPECT_FALSE(px);
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(RGBAMessageWriter, LayoutOfAWrittenMessage)
{
    Pic pic(100, 50);
    std::vector<uint8_t> msg;
    ASSERT_TRUE(LogoToRGBAMsg(pic.info, pic.px.get(), "Logo", msg));
    const size_t s = 100 * 50 * 4;
    // 166 bytes come before the pixels and 18 after them: one 16-bit and four 32-bit values.
    ASSERT_EQ(msg.size(), 184 + s);
    // 0x02CB is 715, the type of a plain RGBA message.
    const uint8_t start[8] = {0x00, 0x00, 0x02, 0xCB, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(msg.data(), start, 8));
    EXPECT_EQ(Description(msg), "RGBA: Logo");
    // The description has 10 characters, so zeros must fill the rest of its field, the second text
    // field and the 8 bytes up to the message header at 136.
    for (size_t i = 8 + 10; i < 136; ++i)
        ASSERT_EQ(msg[i], 0) << i;
    const uint8_t msgHeader[16] = {0x80, 0x00, 0xAB, 0xCD, 0xAB, 0xCD, 0x00, 0x1C,
                                   0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD};
    EXPECT_EQ(0, std::memcmp(msg.data() + 136, msgHeader, 16));
    EXPECT_EQ(loadU32BE(&msg[152]), s);
    EXPECT_EQ(loadU16BE(&msg[156]), 0);
    // The picture is centred in the layout rectangle (0, 35, 724, 613): x = (724 - 100) / 2 = 312
    // and y = 35 + (578 - 50) / 2 = 299.
    EXPECT_EQ(loadU16BE(&msg[158]), 312);
    EXPECT_EQ(loadU16BE(&msg[160]), 299);
    EXPECT_EQ(loadU16BE(&msg[162]), 100);
    EXPECT_EQ(loadU16BE(&msg[164]), 50);
    EXPECT_EQ(0, std::memcmp(&msg[166], pic.px.get(), s)) << "pixels byte for byte as A, B, G, R";
    EXPECT_EQ(msg[166], 255);
    EXPECT_EQ(loadU16BE(&msg[166 + s]), 0);
    // The trailer repeats the position as left, top, right and bottom: right is 312 + 100 = 412
    // and bottom 299 + 50 = 349.
    EXPECT_EQ(loadU32BE(&msg[168 + s]), 312u);
    EXPECT_EQ(loadU32BE(&msg[172 + s]), 299u);
    EXPECT_EQ(loadU32BE(&msg[176 + s]), 412u);
    EXPECT_EQ(loadU32BE(&msg[180 + s]), 349u);
}

TEST(RGBAMessageWriter, DescriptionsAndPositions)
{
    Pic one(1, 1);
    std::vector<uint8_t> msg;
    ASSERT_TRUE(LogoToRGBAMsg(one.info, one.px.get(), "", msg));
    // 166 + 4 + 18 for a single pixel.
    EXPECT_EQ(msg.size(), 188u);
    EXPECT_EQ(Description(msg), "RGBA");
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    ASSERT_TRUE(LogoToRGBAMsg(one.info, one.px.get(), sixty, msg));
    // The name is cut to 52 characters. With the six of the prefix that makes 58, which leaves two
    // bytes of the 60-byte field.
    EXPECT_EQ(Description(msg), "RGBA: " + sixty.substr(0, 52));

    struct Case { int w, h, x, y; };
    // A picture higher than the layout moves up: 35 + (578 - 600) / 2 = 24. For 800 x 700 both
    // results are negative, -38 and -26, and become 0.
    for (const Case& c : {Case{724, 600, 0, 24}, Case{800, 700, 0, 0}, Case{100, 50, 312, 299}}) {
        Pic pic(c.w, c.h);
        ASSERT_TRUE(LogoToRGBAMsg(pic.info, pic.px.get(), "p", msg));
        EXPECT_EQ(loadU16BE(&msg[158]), c.x) << c.w;
        EXPECT_EQ(loadU16BE(&msg[160]), c.y) << c.w;
    }

    TLogoInfo empty = NewLogoInfo(0, 5);
    // Old content is put in so that the refusal has to clear it.
    msg.assign(3, 1);
    EXPECT_FALSE(LogoToRGBAMsg(empty, one.px.get(), "x", msg));
    EXPECT_TRUE(msg.empty());
}

TEST(RGBAMessageWriter, WritesNormalisedCopy)
{
    Pic pic(1, 1);
    pic.px[0] = MakePel(128, 200, 100, 50);
    pic.info.Format = fmTGA;
    pic.info.GlobalAlpha = 128;
    std::vector<uint8_t> msg;
    ASSERT_TRUE(LogoToRGBAMsg(pic.info, pic.px.get(), "x", msg));
    // premultiplied to (128; 100, 50, 25), then all four channels times 128 shr 8
    const uint8_t expected[4] = {64, 12, 25, 50};
    EXPECT_EQ(0, std::memcmp(&msg[166], expected, 4));
    // Normalising happens on a copy, so the caller's pixels and descriptor keep their pending
    // format and alpha.
    EXPECT_EQ(pic.px[0], MakePel(128, 200, 100, 50));
    EXPECT_EQ(pic.info.Format, fmTGA);
    EXPECT_EQ(pic.info.GlobalAlpha, 128);
}

TEST(RGBAMessageReader, RoundTrip)
{
    Pic pic(3, 2);
    std::vector<uint8_t> msg;
    // C3 A9 is one accented letter in UTF-8; the name has to come back with the same bytes.
    ASSERT_TRUE(LogoToRGBAMsg(pic.info, pic.px.get(), "Caf\xC3\xA9 logo", msg));
    auto r = Read(msg);
    EXPECT_EQ(r.name, "Caf\xC3\xA9 logo");
    EXPECT_EQ(r.info, NewLogoInfo(3, 2));
    EXPECT_EQ(0, std::memcmp(r.px.get(), pic.px.get(), 24));
}

TEST(RGBAMessageReader, NamesFromDescriptions)
{
    struct Case { const char* description; const char* name; };
    // The name is what follows the first colon, with blanks and tabs trimmed; without a colon it
    // is the whole text, except that a bare "RGBA" gives an empty name. Later colons belong to the
    // name.
    const Case cases[] = {
        {"RGBA: Logo 1", "Logo 1"},
        {"Image Tools:  Caption ", "Caption"},
        {"RGBA", ""},
        {"Plain name\t", "Plain name"},
        {"RGBA::x", ":x"},
    };
    for (const auto& c : cases) {
        RGBAMessageFields fields;
        fields.description = c.description;
        EXPECT_EQ(Read(BuildRGBAMessage(fields)).name, c.name) << c.description;
    }
}

TEST(RGBAMessageReader, MessageHeaderBits)
{
    struct Case { uint16_t word0, word3; bool ok; };
    // In word 0 the accepted values use just bits 15 and 0. In word 3 bit 3 must be set, and the
    // refused cases set bit 9, 0 or 7. 0x001C is bits 2, 3 and 4.
    const Case cases[] = {
        {0x0000, 0x001C, true}, {0x0001, 0x001C, true}, {0x8000, 0x001C, true}, {0x8001, 0x0008, true},
        {0x0002, 0x001C, false}, {0x4000, 0x001C, false},
        {0x8000, 0x0014, false}, // bit 3 missing
        {0x8000, 0x021C, false}, {0x8000, 0x001D, false}, {0x8000, 0x009C, false},
        {0x8000, 0xC01C, true},  // bits 14 and 15 are not checked
    };
    for (const auto& c : cases) {
        RGBAMessageFields fields;
        fields.word0 = c.word0;
        fields.word3 = c.word3;
        const std::string error = ReadError(BuildRGBAMessage(fields));
        EXPECT_EQ(error, c.ok ? "no error" : kRGBAFormatError) << std::hex << c.word0 << " " << c.word3;
    }
}

TEST(RGBAMessageReader, FormatFaults)
{
    // Starts from valid fields and applies one change, so a refusal can be traced to that change.
    auto with = [](auto change) {
        RGBAMessageFields fields;
        change(fields);
        return BuildRGBAMessage(fields);
    };
    // Cut exactly where the pixels would start: the headers are whole but there is no picture
    // data.
    std::vector<uint8_t> exactly166 = with([](RGBAMessageFields&) {});
    exactly166.resize(166);
    const std::vector<std::vector<uint8_t>> faults = {
        exactly166,
        with([](RGBAMessageFields& s) { s.type = 713; }),
        with([](RGBAMessageFields& s) { s.type = 0; }),
        with([](RGBAMessageFields& s) { s.dataSize = 12; }),
        with([](RGBAMessageFields& s) { s.width = 0; s.dataSize = 0; }),
        with([](RGBAMessageFields& s) { s.height = 0; s.dataSize = 8; }),
        with([](RGBAMessageFields& s) { s.pixelBytes = 15; }),
        with([](RGBAMessageFields& s) { s.width = 0xFFFF; s.height = 0xFFFF; s.dataSize = 0xFFFC0004; s.pixelBytes = 4; }),
        with([](RGBAMessageFields& s) { s.type = 716; s.extraCount = 0xFFFF; s.pixelBytes = 0; }),
        with([](RGBAMessageFields& s) { s.type = 720; s.pixelBytes = 8; }),
    };
    // The zero width comes with a data size of 0, so the sizes agree and the empty picture itself
    // is refused. 15 pixel bytes are one short of the 16 that 2 x 2 needs.
    for (size_t i = 0; i < faults.size(); ++i)
        EXPECT_EQ(ReadError(faults[i]), kRGBAFormatError) << "case " << i;

    // The extra block of a type-716 message that runs past the end is refused, not read past
    std::vector<uint8_t> cut = with([](RGBAMessageFields& s) { s.type = 716; s.extraCount = 3; });
    // Leaves 8 of the 12 bytes that the count of 3 announces.
    cut.resize(136 + 16 + 4 + 8);
    EXPECT_EQ(ReadError(cut), kRGBAFormatError);
}

TEST(RGBAMessageReader, ExtraBlockAndFixedPixelOffset)
{
    RGBAMessageFields fields;
    fields.type = 716;
    fields.extraCount = 3;
    // The extra block takes 4 + 12 bytes, so the picture header moves from 152 to 168 and the
    // pixels from 166 to 182.
    auto r = Read(BuildRGBAMessage(fields));
    EXPECT_EQ(r.info, NewLogoInfo(2, 2));
    const auto expected = gs::test::TestPixelBytes(4);
    EXPECT_EQ(0, std::memcmp(r.px.get(), expected.data(), 16));

    fields = {};
    fields.type = 720;
    fields.width = 10;
    fields.height = 10;
    auto msg = BuildRGBAMessage(fields);
    EXPECT_EQ(msg.size(), 1024u + 400);
    // Read from a position inside a larger stream: the offset counts from the message's start
    std::vector<uint8_t> framed(5, 0xAA);
    framed.insert(framed.end(), msg.begin(), msg.end());
    TMemoryStream stream(framed);
    // The pixels are at 5 + 1024 = 1029 in the stream; taking 1024 from the stream's start would
    // read five filler bytes first.
    stream.SetPosition(5);
    std::string name;
    TLogoInfo info;
    PixelBuffer px;
    ASSERT_TRUE(ReadRGBAMsg(stream, name, info, px));
    EXPECT_EQ(info, NewLogoInfo(10, 10));
    const auto pixels = gs::test::TestPixelBytes(100);
    EXPECT_EQ(0, std::memcmp(px.get(), pixels.data(), 400));
}

TEST(RGBAMessageReader, StillTypesGoThroughTheStillStore)
{
    gs::test::StillMessageFields fields;
    fields.type = 717;
    // The still builder writes a data size that does not match the picture, so this succeeds only
    // if the message takes the still path.
    auto r = Read(gs::test::BuildStillMessage(fields));
    EXPECT_EQ(r.name, "Sunset");
    EXPECT_EQ(r.info, NewLogoInfo(2, 2));
    const auto pixels = gs::test::TestPixelBytes(4);
    EXPECT_EQ(0, std::memcmp(r.px.get(), pixels.data(), 16));

    fields.word0 = 0x8001; // accepted in RGBA messages, not in stills; the still message stands
    EXPECT_EQ(ReadError(gs::test::BuildStillMessage(fields)), "Invalid Message Header: type = 0x8001");
}

TEST(InfinitLayouts, FixedTable)
{
    const auto& layouts = TInfinitLayouts::Instance();
    EXPECT_EQ(layouts.CurrentRect(), (TRect{0, 35, 724, 613}));
    // 613 - 35 = 578, the height the writer centres pictures in.
    EXPECT_EQ(layouts.CurrentHeight(), 578);
    EXPECT_EQ(layouts.Height(1), 488);
    // Adding 128 to index 2 still yields a layout height.
    EXPECT_EQ(layouts.Height(2 + 128), 578);
    EXPECT_TRUE(layouts.IsNear578(0));
    EXPECT_FALSE(layouts.IsNear578(1));
    EXPECT_TRUE(layouts.IsNear578(2));
}

TEST(RGBAGraphic, LoadReplacesAndFailureKeeps)
{
    gs::test::TempDir dir;
    Pic pic(2, 1);
    TLogo logo;
    logo.SetImage(pic.info, pic.px.get());
    // The name is set after the image because SetImage clears it.
    logo.SetName("first");
    TRGBA graphic;
    graphic.Assign(logo);
    graphic.SaveToFile(dir / "a.chy");

    TRGBA loaded;
    loaded.LoadFromFile(dir / "a.chy");
    EXPECT_EQ(loaded.Name, "first");
    EXPECT_EQ(loaded.GetWidth(), 2);

    RGBAMessageFields fields;
    fields.description = "RGBA: second";
    TMemoryStream good(BuildRGBAMessage(fields));
    loaded.LoadFromStream(good);
    EXPECT_EQ(loaded.Name, "second");
    EXPECT_EQ(loaded.GetHeight(), 2);

    // Without bit 3 in word 3 the header is refused, although the pixels that follow are complete.
    fields.word3 = 0;
    TMemoryStream bad(BuildRGBAMessage(fields));
    EXPECT_THROW(loaded.LoadFromStream(bad), Exception);
    // The object may take over a new picture only after the whole message has been read; otherwise
    // the failed load would have changed the name or size.
    EXPECT_EQ(loaded.Name, "second");
    EXPECT_EQ(loaded.GetHeight(), 2);

    try {
        loaded.LoadFromFile(dir / "missing.chy");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot open file: \"" + (dir / "missing.chy").string() + "\".");
    }

    // A failed save leaves the file that was there
    const auto before = gs::test::ReadFile(dir / "a.chy");
    TRGBA copy;
    copy.Assign(loaded);
    // The directory does not exist, so the save fails before it can write anything there.
    EXPECT_THROW(copy.SaveToFile(dir / "nowhere" / "a.chy"), std::exception);
    EXPECT_EQ(gs::test::ReadFile(dir / "a.chy"), before);
}

TEST(RGBAGraphic, AssignFromPictureNormalisesAndDrawShowsChessboard)
{
    TLogo logo;
    TLogoInfo info = NewTGALogoInfo(1, 1);
    PixelBuffer px = AllocPixels(1);
    px[0] = MakePel(0, 50, 50, 50); // fully transparent
    logo.ExchangeImage(info, px);
    TRGBA graphic;
    graphic.Assign(logo);
    EXPECT_EQ(graphic.Info().Format, fmRGBA);
    // Premultiplying at alpha 0 clears the leftover colour of 50.
    EXPECT_EQ(graphic.Pixels()[0], 0u);

    Bitmap24 canvas(10, 10);
    graphic.Draw(canvas, TRect{1, 1, 9, 9});
    EXPECT_EQ(canvas.PixelRGB(0, 0), 0u) << "outside the rectangle";
    // Blending adds background * (255 - alpha) >> 8 to the pixel, so even a clear pixel costs one
    // step: 255 * 255 >> 8 = 254, or 0xFE.
    EXPECT_EQ(canvas.PixelRGB(1, 1), 0xFEFEFEu) << "white square, darkened by the transparent pixel";
    // Four pixels further right the other colour begins; a grey of 204 becomes 204 * 255 >> 8 =
    // 203, or 0xCB.
    EXPECT_EQ(canvas.PixelRGB(5, 1), 0xCBCBCBu) << "grey square";
}
