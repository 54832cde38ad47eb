/*
 * Checks the Targa reader and writer against files built by hand and against plain per-pixel
 * arithmetic. Helpers build an 18-byte header, run-length packets or a written file in memory;
 * Read and ReadError pass such bytes to ReadTarga and return the decoded picture or the message
 * thrown. Tests append pixel data to a header, decode it and compare, or write a picture and look
 * at fixed offsets in the bytes. File rows may run from the bottom up while pixel buffers run from
 * the top down, so offsets often convert between the two. Random data comes from fixed seeds, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>

#include "base/ByteOrder.h"
#include "base/Stream.h"
#include "pictures/Targa.h"

using namespace gs;

namespace {

// Bytes left at zero mean no ID field and no colour map, so pixel data starts at byte 18. In the
// descriptor the low four bits count the alpha bits and 0x20 marks a top-down file: 0x28 is
// top-down with 8 alpha bits.
std::vector<uint8_t> Header(uint8_t type, int w, int h, uint8_t depth, uint8_t descriptor)
{
    std::vector<uint8_t> b(18, 0);
    b[2] = type;
    storeU16LE(&b[12], uint16_t(w));
    storeU16LE(&b[14], uint16_t(h));
    b[16] = depth;
    b[17] = descriptor;
    return b;
}

std::vector<uint8_t> Write(const TLogoInfo& info, const std::vector<uint32_t>& pixels)
{
    TMemoryStream out;
    WriteTarga(info, pixels.data(), out);
    return out.Bytes();
}

struct Loaded {
    TLogoInfo info;
    PixelBuffer pixels;
    bool hasAlpha = false;
    uint32_t at(size_t i) const { return pixels[i]; }
};

Loaded Read(const std::vector<uint8_t>& data)
{
    Loaded l;
    EXPECT_TRUE(ReadTarga(data, l.info, l.pixels, l.hasAlpha));
    return l;
}

// Returns "no error" if nothing is thrown, which then fails the caller's comparison. A failed read
// must also leave the outputs as an empty picture, not half filled.
std::string ReadError(const std::vector<uint8_t>& data)
{
    TLogoInfo info;
    PixelBuffer pixels;
    bool hasAlpha = false;
    try {
        ReadTarga(data, info, pixels, hasAlpha);
    } catch (const Exception& e) {
        EXPECT_EQ(info, NewTGALogoInfo(0, 0));
        EXPECT_FALSE(pixels);
        return e.what();
    }
    return "no error";
}

// A pixel as the reader must make it from bpp file bytes (plain per-pixel arithmetic).
uint32_t Expected(const uint8_t* p, int bpp)
{
    if (bpp == 4)
        return MakePel(p[3], p[2], p[1], p[0]);
    if (bpp == 3)
        return MakePel(255, p[2], p[1], p[0]);
    // The low byte comes first: 0x00, 0x7C give 0x7C00, with red 31 and the alpha bit clear.
    // Shifting up by 3 leaves the low bits zero, so full red is 248, not 255.
    const int w = p[0] | p[1] << 8;
    return MakePel(w & 0x8000 ? 255 : 0, uint8_t((w >> 10 & 31) << 3), uint8_t((w >> 5 & 31) << 3), uint8_t((w & 31) << 3));
}

// Run-length packets over file-ordered pixels: runs where pixels repeat, literal packets of
// varying length elsewhere, so that packets start and end anywhere in a row.
std::vector<uint8_t> RunLengthPackets(const std::vector<uint8_t>& raw, int bpp, std::mt19937& rng)
{
    const size_t n = raw.size() / size_t(bpp);
    const auto same = [&](size_t a, size_t b) { return std::memcmp(&raw[a * bpp], &raw[b * bpp], size_t(bpp)) == 0; };
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n;) {
        // A packet covers at most 128 pixels, because seven bits hold its length minus one; longer
        // repeats spill into another packet.
        size_t run = 1;
        while (i + run < n && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            // A set high bit marks a run: three equal pixels become 0x82 and that pixel once.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), &raw[i * bpp], &raw[i * bpp] + bpp);
        } else {
            // The random length is cut to the pixels left. A literal packet may swallow pixels
            // that repeat, which is still valid and moves packet borders away from row ends.
            run = std::min<size_t>(n - i, 1 + rng() % 128);
            out.push_back(uint8_t(run - 1));
            out.insert(out.end(), &raw[i * bpp], &raw[(i + run) * bpp]);
        }
        i += run;
    }
    return out;
}

} // namespace

// Every depth, both row orders, widths that do and do not fill vector blocks: the uncompressed
// and the run-length file of the same pixels read as the plain per-pixel conversion says.
TEST(Targa, RowsDecodeLikeThePlainConversion)
{
    std::mt19937 rng(5);
    for (int bpp : {2, 3, 4})
        for (uint8_t descriptor : {0x08, 0x28})
            for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{37, 9}, std::pair{130, 4}}) {
                std::vector<uint8_t> raw(size_t(w * h * bpp));
                for (size_t i = 0; i < raw.size(); ++i)
                    raw[i] = rng() % 3 == 0 ? uint8_t(rng()) : uint8_t(i / size_t(bpp * 7)); // runs and noise
                std::vector<uint32_t> expected(size_t(w * h));
                // In a bottom-up file row 0 is the lowest: with h = 3 it lands in picture row 2.
                // The expected buffer is top-down in both cases.
                const bool bottomUp = (descriptor & 0x20) == 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        expected[size_t((bottomUp ? h - 1 - y : y) * w + x)] = Expected(&raw[size_t((y * w + x) * bpp)], bpp);

                auto plain = Header(2, w, h, uint8_t(bpp * 8), descriptor);
                plain.insert(plain.end(), raw.begin(), raw.end());
                Loaded a = Read(plain);
                ASSERT_EQ(0, std::memcmp(a.pixels.get(), expected.data(), expected.size() * 4))
                    << bpp << " bytes, " << w << "x" << h << " descriptor " << int(descriptor);
                // The same rows read one at a time from the file.
                TTargaRows rows;
                ASSERT_TRUE(rows.Open(plain));
                EXPECT_EQ(rows.Info(), a.info);
                EXPECT_EQ(rows.HasAlpha(), a.hasAlpha);
                std::vector<uint32_t> row(static_cast<size_t>(w));
                for (int y = h; y-- > 0;) {
                    rows.Row(size_t(y), row.data());
                    ASSERT_EQ(0, std::memcmp(row.data(), &expected[size_t(y * w)], row.size() * 4)) << "row " << y;
                }
                // The reader refuses 16-bit run-length files, as FaultsAreReported checks.
                if (bpp == 2)
                    continue;
                auto packed = Header(10, w, h, uint8_t(bpp * 8), descriptor);
                const auto packets = RunLengthPackets(raw, bpp, rng);
                packed.insert(packed.end(), packets.begin(), packets.end());
                Loaded b = Read(packed);
                ASSERT_EQ(0, std::memcmp(b.pixels.get(), expected.data(), expected.size() * 4))
                    << "run-length, " << bpp << " bytes, " << w << "x" << h << " descriptor " << int(descriptor);
                // Open answers false here instead of throwing: the file is valid, but packets vary
                // in size and can cross row ends, so a row's place cannot be computed from its
                // number.
                EXPECT_FALSE(rows.Open(packed)) << "run-length rows cannot be read alone";
            }
}

TEST(Targa, OnePixelFileLayout)
{
    TLogoInfo info = NewTGALogoInfo(1, 1);
    const auto bytes = Write(info, {MakePel(0x40, 0x11, 0x22, 0x33)});
    // 18 header bytes, 4 for the pixel, 495 of extension area and 26 of footer.
    ASSERT_EQ(bytes.size(), 543u);
    const uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 18), 0);
    // B, G, R, A
    EXPECT_EQ(bytes[18], 0x33);
    EXPECT_EQ(bytes[19], 0x22);
    EXPECT_EQ(bytes[20], 0x11);
    EXPECT_EQ(bytes[21], 0x40);
    // The extension area follows the pixel and starts with its own length; its last byte, at 494,
    // is the attribute type. The footer then holds the area's offset (22), a zero for the absent
    // developer directory, and the signature.
    EXPECT_EQ(loadU16LE(&bytes[22]), 495);
    EXPECT_EQ(bytes[22 + 494], 3);
    EXPECT_EQ(loadU32LE(&bytes[22 + 495]), 22u);
    EXPECT_EQ(loadU32LE(&bytes[22 + 499]), 0u);
    EXPECT_EQ(std::memcmp(&bytes[543 - 18], "TRUEVISION-XFILE.\0", 18), 0);
}

TEST(Targa, RoundTripKeepsConventionAndRowOrder)
{
    const std::vector<uint32_t> px = {MakePel(10, 1, 2, 3), MakePel(200, 4, 5, 6), MakePel(255, 7, 8, 9),
                                      MakePel(0, 0, 0, 0), MakePel(128, 100, 120, 90), MakePel(1, 1, 1, 1)};
    // attr is the attribute type expected in the file: 3 for colour independent of alpha, 4 for
    // premultiplied colour, 1 for alpha to be ignored.
    struct Case { uint8_t format; uint8_t attr; uint8_t loaded; };
    for (const Case c : {Case{fmTGA, 3, fmTGA}, Case{fmRGBA, 4, fmRGBA}, Case{fmBitmap, 1, fmBitmap}}) {
        TLogoInfo info = NewLogoInfo(3, 2);
        info.Format = c.format;
        const auto bytes = Write(info, px);
        EXPECT_EQ(bytes[18 + 24 + 494], c.attr);
        // bottom row first
        EXPECT_EQ(bytes[18 + 3], 0);   // alpha of pixel (0, 1)
        EXPECT_EQ(bytes[18 + 7], 128); // alpha of pixel (1, 1)
        Loaded l = Read(bytes);
        EXPECT_EQ(l.info.Format, c.loaded);
        EXPECT_EQ(l.info.Width, 3);
        EXPECT_EQ(l.info.Height, 2);
        // MakePel keeps alpha in the low byte, so | 0xFF makes a pixel opaque. For fmBitmap the
        // file still carries the original alpha bytes, 0 and 128 above; it is on loading that they
        // become 255.
        for (size_t i = 0; i < px.size(); ++i)
            EXPECT_EQ(l.at(i), c.format == fmBitmap ? (px[i] | 0xFF) : px[i]) << i;
        EXPECT_EQ(l.hasAlpha, c.format != fmBitmap);
    }
}

TEST(Targa, ColorKeyTravelsInExtensionArea)
{
    TLogoInfo info = NewTGALogoInfo(1, 1);
    info.UseColorKey = 1;
    info.ColorKey = 0x00332211; // B 33, G 22, R 11
    const auto bytes = Write(info, {MakePel(255, 0x11, 0x22, 0x33)});
    // ColorKey has red in its lowest byte, while the file stores the key as B, G, R.
    EXPECT_EQ(bytes[22 + 470], 0x33);
    EXPECT_EQ(bytes[22 + 471], 0x22);
    EXPECT_EQ(bytes[22 + 472], 0x11);
    Loaded l = Read(bytes);
    EXPECT_EQ(l.info.UseColorKey, 1);
    EXPECT_EQ(l.info.ColorKey, 0x00332211u);
    EXPECT_EQ(l.at(0), MakePel(255, 0x11, 0x22, 0x33)); // the key stays pending
}

TEST(Targa, BlackKeyAndGlobalAlphaAreAppliedOnWrite)
{
    // A black key is applied (it cannot be recorded: zero means "no key").
    TLogoInfo info = NewTGALogoInfo(2, 1);
    info.UseColorKey = 1;
    info.ColorKey = 0;
    Loaded l = Read(Write(info, {MakePel(255, 0, 0, 0), MakePel(255, 9, 9, 9)}));
    EXPECT_EQ(l.info.UseColorKey, 0);
    EXPECT_EQ(l.at(0), 0u);
    EXPECT_EQ(l.at(1), MakePel(255, 9, 9, 9));

    // Global alpha: premultiplied colour scales with alpha; unassociated colour keeps its value.
    TLogoInfo rgba = NewLogoInfo(1, 1);
    // 128 scales by 128 / 256 and truncates: 255 gives 127, 200 gives 100 and 100 gives 50.
    rgba.GlobalAlpha = 128;
    EXPECT_EQ(Read(Write(rgba, {MakePel(255, 255, 200, 100)})).at(0), MakePel(127, 127, 100, 50));
    TLogoInfo tga = NewTGALogoInfo(1, 1);
    tga.GlobalAlpha = 128;
    EXPECT_EQ(Read(Write(tga, {MakePel(255, 255, 200, 100)})).at(0), MakePel(127, 255, 200, 100));
    TLogoInfo bmp = NewLogoInfo(1, 1);
    bmp.Format = fmBitmap;
    bmp.GlobalAlpha = 128;
    // The alpha byte 0 means nothing in fmBitmap: the pixel counts as 255 and scales to 127. The
    // result has real transparency, so it can no longer load as a bitmap.
    Loaded b = Read(Write(bmp, {MakePel(0, 255, 200, 100)}));
    EXPECT_EQ(b.info.Format, fmTGA);
    EXPECT_EQ(b.at(0), MakePel(127, 255, 200, 100));
}

// A picture larger than one slice of rows: every pixel lands where the layout says, with the
// pending global alpha and key applied pixel by pixel.
TEST(Targa, LargePicturesAreWrittenRowByRow)
{
    const int w = 700, h = 801;
    std::mt19937 rng(11);
    std::vector<uint32_t> px(size_t(w) * h);
    for (auto& p : px)
        p = rng() % 5 == 0 ? MakePel(uint8_t(rng()), 0x11, 0x22, 0x33) : rng();
    for (uint8_t globalAlpha : {255, 200}) {
        TLogoInfo info = NewLogoInfo(w, h);
        info.UseColorKey = 1;
        info.ColorKey = 0x00332211;
        info.GlobalAlpha = globalAlpha;
        const auto bytes = Write(info, px);
        ASSERT_EQ(bytes.size(), 18 + px.size() * 4 + 495 + 26);
        const bool applied = globalAlpha != 255;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = px[size_t(y) * w + size_t(x)];
                // The key goes first, since a scaled colour would no longer equal it, and the
                // comparison masks out alpha. All four channels scale because the picture is
                // premultiplied; 255 becomes (255 * 200) >> 8 = 199.
                if (applied) {
                    if ((p & 0xFFFFFF00u) == MakePel(0, 0x11, 0x22, 0x33))
                        p = 0;
                    p = MakePel(uint8_t((PelA(p) * 200) >> 8), uint8_t((PelR(p) * 200) >> 8),
                                uint8_t((PelG(p) * 200) >> 8), uint8_t((PelB(p) * 200) >> 8));
                }
                const uint8_t* f = &bytes[18 + (size_t(h - 1 - y) * w + size_t(x)) * 4];
                ASSERT_EQ(MakePel(f[3], f[2], f[1], f[0]), p) << x << ", " << y << " global alpha " << int(globalAlpha);
            }
        const size_t ext = 18 + px.size() * 4;
        EXPECT_EQ(loadU32LE(&bytes[ext + 495]), ext);
        EXPECT_EQ(bytes[ext + 470], applied ? 0 : 0x33) << "the key is recorded only while pending";
    }
}

// A picture made as it is written: the writer asks for the rows from the bottom up, a slice at a
// time (the next while the last is written), and writes the file WriteTarga writes. A failure to
// make rows passes on.
TEST(Targa, RowsMadeAsTheyAreWritten)
{
    const int w = 1500, h = 1001;
    std::vector<uint32_t> px(size_t(w) * h);
    std::mt19937 rng(3);
    for (auto& p : px)
        p = rng();
    TLogoInfo info = NewTGALogoInfo(w, h);
    info.GlobalAlpha = 99;
    // The callback may run off the calling thread, as the next slice is made while the last is
    // written, so the list of requests needs a lock.
    std::mutex mutex;
    std::vector<std::pair<size_t, size_t>> asked;
    TMemoryStream out;
    WriteTargaRows(info, [&](size_t y0, size_t y1, uint32_t* rows) {
        {
            std::lock_guard lock(mutex);
            asked.push_back({y0, y1});
        }
        // The range is half open and counted from the top: rows begins with row y0 and runs
        // downwards inside a slice, although the slices themselves come from the bottom up.
        std::copy(px.begin() + std::ptrdiff_t(y0 * w), px.begin() + std::ptrdiff_t(y1 * w), rows);
    }, out);
    EXPECT_EQ(out.Bytes(), Write(info, px));
    ASSERT_GT(asked.size(), 1u);
    EXPECT_EQ(asked.front().second, size_t(h));
    EXPECT_EQ(asked.back().first, 0u);
    // Each slice must end where the one before it began. With the first ending at h and the last
    // starting at 0, every row is asked for exactly once.
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].second, asked[i - 1].first);

    TMemoryStream failed;
    // The last slice starts at row 0, so the throw is sure to be reached, and the exception must
    // leave WriteTargaRows with its type kept.
    EXPECT_THROW(WriteTargaRows(info, [&](size_t y0, size_t, uint32_t*) {
        if (y0 < 500)
            throw EStreamError("no rows");
    }, failed), EStreamError);
}

TEST(Targa, WriteRefusesBadSizes)
{
    // One pixel is enough, as a bad size has to be refused before pixels are read. 32768 is one
    // more than a signed 16-bit value can hold.
    std::vector<uint32_t> px(1, 0);
    for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{32768, 1}}) {
        TMemoryStream out;
        try {
            WriteTarga(NewTGALogoInfo(w, h), px.data(), out);
            ADD_FAILURE() << w << "x" << h;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid Graphic Size. Cannot store TGA to Stream.");
        }
        EXPECT_EQ(out.Size(), 0);
    }
    TMemoryStream out;
    EXPECT_THROW(WriteTarga(NewTGALogoInfo(1, 1), nullptr, out), Exception);
}

TEST(Targa, ReadsOtherDepthsAndOrientations)
{
    // 24 bits, top-down: opaque bitmap, first file row on top.
    auto t24 = Header(2, 1, 2, 24, 0x20);
    for (uint8_t v : {1, 2, 3, 4, 5, 6})
        t24.push_back(v);
    Loaded a = Read(t24);
    EXPECT_EQ(a.info.Format, fmBitmap);
    EXPECT_FALSE(a.hasAlpha);
    EXPECT_EQ(a.at(0), MakePel(255, 3, 2, 1));
    EXPECT_EQ(a.at(1), MakePel(255, 6, 5, 4));

    // 16 bits, bottom-up: ARRRRRGGGGGBBBBB; the high bit is the alpha.
    auto t16 = Header(2, 2, 1, 16, 0x01);
    for (uint8_t v : {0xFF, 0xFF, 0x00, 0x7C})
        t16.push_back(v);
    Loaded b = Read(t16);
    EXPECT_EQ(b.info.Format, fmTGA);
    EXPECT_EQ(b.at(0), MakePel(255, 248, 248, 248));
    EXPECT_EQ(b.at(1), MakePel(0, 248, 0, 0));

    // An ID field and a colour map are skipped.
    auto mapped = Header(2, 1, 1, 32, 0x08);
    // Three ID bytes and two map entries of 24 bits put 3 + 6 filler bytes before the pixel, which
    // therefore starts at byte 27.
    mapped[0] = 3;
    mapped[1] = 1;
    storeU16LE(&mapped[5], 2);
    mapped[7] = 24;
    mapped.insert(mapped.end(), 3 + 6, 0xEE);
    for (uint8_t v : {1, 2, 3, 4})
        mapped.push_back(v);
    EXPECT_EQ(Read(mapped).at(0), MakePel(4, 3, 2, 1));
}

TEST(Targa, ExtensionAttributesDecideTheConvention)
{
    auto make = [](int attrType) {
        auto d = Header(2, 1, 1, 32, 0x08);
        for (uint8_t v : {10, 20, 30, 40})
            d.push_back(v);
        const size_t ext = d.size();
        // The rest of the area stays zero, even its own length field, so the reader must reach the
        // attribute type through the footer's offset.
        d.resize(ext + 495, 0);
        d[ext + 494] = uint8_t(attrType);
        ByteWriter w(d);
        w.writeU32LE(uint32_t(ext));
        w.writeU32LE(0);
        w.writeBytes("TRUEVISION-XFILE.\0", 18);
        return d;
    };
    EXPECT_EQ(Read(make(4)).info.Format, fmRGBA);
    EXPECT_EQ(Read(make(3)).info.Format, fmTGA);
    EXPECT_EQ(Read(make(0)).info.Format, fmTGA);
    EXPECT_EQ(Read(make(7)).info.Format, fmTGA);
    Loaded l = Read(make(1));
    EXPECT_EQ(l.info.Format, fmBitmap);
    EXPECT_FALSE(l.hasAlpha);
    EXPECT_EQ(l.at(0), MakePel(255, 30, 20, 10));
    // Without extension area: unassociated.
    auto plain = Header(2, 1, 1, 32, 0x08);
    plain.insert(plain.end(), {10, 20, 30, 40});
    EXPECT_EQ(Read(plain).info.Format, fmTGA);
}

TEST(Targa, RunLengthDecodingFlipsBottomUpFiles)
{
    // 2 x 2, bottom-up: a run of two red pixels (the bottom row), then two literal pixels.
    auto d = Header(10, 2, 2, 24, 0x00);
    // 0x81 repeats one pixel twice; 0x01 introduces two separate pixels. The file's first row is
    // the bottom one, so the run ends up at indices 2 and 3.
    d.insert(d.end(), {0x81, 0, 0, 255});
    d.insert(d.end(), {0x01, 255, 0, 0, 0, 255, 0});
    Loaded l = Read(d);
    EXPECT_EQ(l.info.Format, fmBitmap);
    EXPECT_EQ(l.at(0), MakePel(255, 0, 0, 255)); // top row: the literal pixels
    EXPECT_EQ(l.at(1), MakePel(255, 0, 255, 0));
    EXPECT_EQ(l.at(2), MakePel(255, 255, 0, 0)); // bottom row: the run
    EXPECT_EQ(l.at(3), MakePel(255, 255, 0, 0));

    // The extension area of a well-compressed file is found too: 8 x 8 pixels in one packet.
    auto packed = Header(10, 8, 8, 32, 0x08);
    // 0xFF stands for 128 equal pixels, of which the picture takes 64; the packet after it is
    // surplus. The extension area starts at 28, not at 18 + 256 as with raw pixels, so its place
    // has to come from the footer.
    packed.insert(packed.end(), {0xFF, 10, 20, 30, 40, 0x80, 10, 20, 30, 40});
    const size_t ext = packed.size();
    packed.resize(ext + 495, 0);
    packed[ext + 494] = 4;
    ByteWriter w(packed);
    w.writeU32LE(uint32_t(ext));
    w.writeU32LE(0);
    w.writeBytes("TRUEVISION-XFILE.\0", 18);
    Loaded p = Read(packed);
    EXPECT_EQ(p.info.Format, fmRGBA);
    EXPECT_EQ(p.at(63), MakePel(40, 30, 20, 10));

    // A packet longer than the picture is clipped, and a literal one needs only the pixels the
    // picture takes.
    auto over = Header(10, 1, 1, 32, 0x28);
    over.insert(over.end(), {0xFF, 1, 2, 3, 4});
    EXPECT_EQ(Read(over).at(0), MakePel(4, 3, 2, 1));
    auto literal = Header(10, 3, 1, 32, 0x28);
    // 0x7F announces 128 literal pixels, but bytes for just two follow, which is all the picture
    // still needs after the first packet.
    literal.insert(literal.end(), {0x00, 1, 2, 3, 4, 0x7F, 5, 6, 7, 8, 9, 10, 11, 12});
    Loaded lit = Read(literal);
    EXPECT_EQ(lit.at(1), MakePel(8, 7, 6, 5));
    EXPECT_EQ(lit.at(2), MakePel(12, 11, 10, 9));
}

TEST(Targa, FaultsAreReported)
{
    auto truncatedRle = Header(10, 4, 1, 32, 0x08);
    truncatedRle.insert(truncatedRle.end(), {0x00, 1, 2, 3, 4, 0x02, 1, 2});
    auto hugeRle = Header(10, 65535, 65535, 32, 0x08);
    // One packet of 128 pixels for some 4.29 billion: the sizes fit the header, so the lack of
    // data is what must be reported.
    hugeRle.insert(hugeRle.end(), {0xFF, 1, 2, 3, 4});
    auto shortRaw = Header(2, 2, 2, 32, 0x08);
    shortRaw.resize(18 + 15);
    auto shortMap = Header(2, 1, 1, 32, 0x08);
    shortMap[0] = 200;
    auto badMap = Header(2, 1, 1, 32, 0x08);
    badMap[1] = 1;
    badMap[7] = 15;

    // Headers with a bad field carry no pixel data, yet the expected message names the field: the
    // header has to be checked before pixels are read.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {std::vector<uint8_t>(17, 0), "Unexpected end of data stream."},
        {Header(1, 1, 1, 8, 0), "Only unmapped RGB and unmapped RLE images are supported."},
        {Header(3, 1, 1, 8, 0), "Only unmapped RGB and unmapped RLE images are supported."},
        {badMap, "Invalid Color Map Entry Size: 15 bits"},
        {shortMap, "Unexpected end of data stream."},
        {Header(2, 1, 1, 8, 0), "Invalid Image Pixel Size: 8 bits"},
        {Header(2, 1, 1, 32, 0x04), "Invalid Pixel Attr Size: 4 BPP."},
        {Header(2, 0, 1, 32, 0x08), "Invalid Picture Width: 0."},
        {Header(2, 1, 0, 32, 0x08), "Invalid Picture Height: 0."},
        {shortRaw, "Unexpected end of data stream."},
        {Header(10, 1, 1, 16, 0x01), "RLE Targa 16 is not suported"},
        {truncatedRle, "Unexpected end of data stream."},
        {hugeRle, "Unexpected end of data stream."},
    };
    for (const auto& [data, message] : cases) {
        EXPECT_EQ(ReadError(data), message);
        // Only uncompressed files are tried row by row, and the size check keeps data[2] in range.
        // Open itself must throw the same message, before a row is asked for.
        if (data.size() > 2 && data[2] == 2) {
            TTargaRows rows;
            try {
                rows.Open(data);
                ADD_FAILURE() << message;
            } catch (const Exception& e) {
                EXPECT_EQ(std::string(e.what()), message);
            }
        }
    }
}
