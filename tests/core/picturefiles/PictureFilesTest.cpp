/*
 * Drives picture files from name to pixels: finding the format, pairing a colour file with its
 * alpha file, saving, loading and merging the two. The tests write to a temporary folder and read
 * back, mostly comparing whole pixels. Two pixel kinds run through it: NewTGALogoInfo marks colour
 * that is independent of alpha, NewLogoInfo marks premultiplied colour, which may not exceed its
 * alpha. Formats without alpha need a second file, and the flag given when loading such a pair
 * decides which kind the result is. Missing or unsuitable names yield false or null, whereas
 * damaged content throws.
 */
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "pictures/LogoOps.h"
#include "pictures/PictureFiles.h"
#include "pictures/RGBAMessage.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::ReadFile;
using gs::test::TempDir;
using gs::test::WriteFile;

namespace {

// Only a pointer reaches SetImage, without a count, so px must hold at least width times height
// pixels.
std::unique_ptr<TLogo> Picture(const TLogoInfo& info, const std::vector<uint32_t>& px)
{
    auto logo = std::make_unique<TLogo>();
    logo->SetImage(info, px.data());
    return logo;
}

// Copies the pixels into a vector so that two pictures can be compared in one expectation.
std::vector<uint32_t> PixelsOf(const TLogo& logo)
{
    return std::vector<uint32_t>(logo.Pixels(), logo.Pixels() + logo.Info().PixelCount());
}

// Unassociated pixels with colour above alpha in places: conversions must not lose them.
const std::vector<uint32_t> kTgaPixels = {MakePel(255, 200, 100, 50), MakePel(128, 250, 10, 0),
                                          MakePel(0, 0, 0, 0), MakePel(64, 64, 32, 16),
                                          MakePel(200, 100, 100, 100), MakePel(10, 1, 2, 3)};

std::string Path(const TempDir& dir, const char* name) { return (dir / name).string(); }

} // namespace

TEST(PictureFiles, DetectByExtensionAndContent)
{
    TempDir dir;
    std::vector<uint8_t> rgba(167, 0);
    // The content of an RGBA file is recognised by this big-endian number at the start together
    // with the length: 167 bytes pass, and the same data one byte shorter is refused.
    storeU32BE(rgba.data(), 715);
    WriteFile(dir / "logo.dat", rgba);
    WriteFile(dir / "short.dat", std::vector<uint8_t>(rgba.begin(), rgba.end() - 1));
    // Pads a signature with zeros to 200 bytes, so that a case is not refused merely for being too
    // short.
    auto withHead = [](std::vector<uint8_t> head) {
        head.resize(200, 0);
        return head;
    };
    WriteFile(dir / "photo", withHead({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}));
    WriteFile(dir / "camera", withHead({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34, 'E', 'x', 'i', 'f', 0, 0}));
    WriteFile(dir / "intel", withHead({'I', 'I', 42, 0}));
    WriteFile(dir / "motorola", withHead({'M', 'M', 0, 42}));
    WriteFile(dir / "bitmap", withHead({'B', 'M'}));
    auto targa = withHead({0, 0, 2});
    // A Targa file has no signature at its start; the mark is the last 18 bytes, including the dot
    // and the closing zero.
    std::memcpy(targa.data() + targa.size() - 18, "TRUEVISION-XFILE.\0", 18);
    WriteFile(dir / "targa", targa);
    WriteFile(dir / "other", withHead({1, 2, 3, 4}));
    // Holds the same bytes as logo.dat, which is accepted, so it can only be refused because of
    // its extension.
    WriteFile(dir / "link.LNK", rgba);

    struct Case { std::string name; bool ok; int format; bool byContent; };
    // The names without a folder do not exist on disk, which shows that a known extension settles
    // the format without opening the file. Photoshop is refused because it can be written but not
    // read. Refused names must report format 0 and byContent false.
    const Case cases[] = {
        {"a.chy", true, 0, false}, {"a.TGA", true, 1, false}, {"a.bmp", true, 2, false},
        {"a.Jpg", true, 3, false}, {"a.psd", false, 0, false}, {"a.tif", true, 5, false},
        {Path(dir, "logo.dat"), true, 0, true}, {Path(dir, "short.dat"), false, 0, false},
        {Path(dir, "photo"), true, 3, true},    {Path(dir, "camera"), true, 3, true},
        {Path(dir, "intel"), true, 5, true},    {Path(dir, "motorola"), true, 5, true},
        {Path(dir, "bitmap"), true, 2, true},   {Path(dir, "targa"), true, 1, true},
        {Path(dir, "other"), false, 0, false},  {Path(dir, "missing"), false, 0, false},
        {Path(dir, "link.LNK"), false, 0, false}, {"", false, 0, false},
    };
    for (const Case& c : cases) {
        // Both outputs start with values no case expects together, so a call that left them
        // untouched would fail.
        int format = -7;
        bool byContent = true;
        EXPECT_EQ(DetectPictureFile(c.name, format, byContent), c.ok) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(byContent, c.byContent) << c.name;
    }

    std::vector<std::string> list = {"a.tga", Path(dir, "other"), "b.psd", Path(dir, "logo.dat"), "c.jpg"};
    // Filters in place and keeps the order. The unknown content and the Photoshop name go;
    // logo.dat stays on the strength of its content.
    FilterPictureFiles(list);
    EXPECT_EQ(list, (std::vector<std::string>{"a.tga", Path(dir, "logo.dat"), "c.jpg"}));
}

TEST(PictureFiles, NamesAndAlphaNeeds)
{
    int format = -7;
    EXPECT_FALSE(IsPictureFileName("   ", format));
    EXPECT_TRUE(IsPictureFileName("x/a.BMP", format));
    EXPECT_EQ(format, 2);
    // An unknown extension still counts as a file name, with format -1; only the blank name is
    // turned down.
    EXPECT_TRUE(IsPictureFileName("x/a.png", format));
    EXPECT_EQ(format, -1);

    TLogoInfo opaque = NewLogoInfo(1, 1);
    opaque.Format = fmBitmap;
    TLogoInfo keyed = opaque;
    keyed.UseColorKey = 1;
    TLogoInfo faded = opaque;
    faded.GlobalAlpha = 10;
    // An alpha file is needed when the picture has transparency and the format cannot store it. A
    // colour key or a global alpha makes even an opaque picture transparent, while Targa carries
    // alpha itself.
    EXPECT_TRUE(NeedsAlphaFile(NewLogoInfo(1, 1), "a.bmp", format));
    EXPECT_TRUE(NeedsAlphaFile(NewTGALogoInfo(1, 1), "a.jpg", format));
    EXPECT_FALSE(NeedsAlphaFile(NewLogoInfo(1, 1), "a.tga", format));
    EXPECT_FALSE(NeedsAlphaFile(opaque, "a.bmp", format));
    EXPECT_TRUE(NeedsAlphaFile(keyed, "a.bmp", format));
    EXPECT_TRUE(NeedsAlphaFile(faded, "a.jpg", format));
    EXPECT_FALSE(NeedsAlphaFile(NewLogoInfo(1, 1), "", format));

    EXPECT_STREQ(PictureFileFilter(0), "RGBA Files (.*;*.chy)|.*;*.chy");
    EXPECT_STREQ(PictureFormatDescription(4), "Adobe PShop Files (*.psd)");
    for (int f : {0, 5})
        EXPECT_NO_THROW(CheckSaveFormat(f));
    // The values 6, 10 and -1 lie on both sides of the formats that can be saved, and the message
    // must name the number asked for.
    for (int f : {6, 10, -1}) {
        try {
            CheckSaveFormat(f);
            ADD_FAILURE() << f;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), Format("Cannot save in requested Graphic File Format: %d", f));
        }
    }
}

TEST(PictureFiles, AlphaFileNaming)
{
    std::string alpha;
    int assoc = 1;
    // The first argument tells whether the alpha file has to exist. With false the name is built
    // from the colour name alone, and assoc picks the suffix.
    AlphaFileNameFor(false, "/a/logo.bmp", assoc, alpha);
    EXPECT_EQ(alpha, "/a/logo_AssocAlpha.bmp");
    EXPECT_EQ(assoc, 1);
    assoc = 0;
    AlphaFileNameFor(false, "/a/logo.bmp", assoc, alpha);
    EXPECT_EQ(alpha, "/a/logo_Alpha.bmp");
    assoc = 1;
    AlphaFileNameFor(false, "a.b", assoc, alpha); // too short
    EXPECT_EQ(alpha, "");
    AlphaFileNameFor(false, "/a/logo.", assoc, alpha); // extension of a dot alone
    EXPECT_EQ(alpha, "");

    TempDir dir;
    // One byte of content is enough, since the naming looks for the file and does not read it.
    WriteFile(dir / "pic_Alpha.jpg", {1});
    assoc = 1;
    AlphaFileNameFor(true, Path(dir, "pic.jpg"), assoc, alpha); // only the other kind exists
    EXPECT_EQ(alpha, Path(dir, "pic_Alpha.jpg"));
    // assoc is an output too: it was 1 on entry and now tells the kind that was found.
    EXPECT_EQ(assoc, 0);
    assoc = 1;
    AlphaFileNameFor(true, Path(dir, "none.jpg"), assoc, alpha);
    EXPECT_EQ(alpha, "");
    // With neither kind on disk the name is emptied but assoc keeps the caller's value.
    EXPECT_EQ(assoc, 1);

    std::string colour = "unchanged";
    assoc = 1;
    // Nothing would be left of the name before the suffix, so the output is not touched.
    ColorFileNameFor(false, "_Alpha.bmp", assoc, colour);
    EXPECT_EQ(colour, "unchanged");
    ColorFileNameFor(false, "a_Alpha.bmp", assoc, colour);
    EXPECT_EQ(colour, "a.bmp");
    // The suffix of the alpha name decides assoc, whatever it held before the call.
    EXPECT_EQ(assoc, 0);
    ColorFileNameFor(false, "/x/a_AssocAlpha.bmp", assoc, colour);
    EXPECT_EQ(colour, "/x/a.bmp");
    EXPECT_EQ(assoc, 1);
    colour.clear();
    ColorFileNameFor(true, Path(dir, "pic_Alpha.jpg"), assoc, colour); // pic.jpg does not exist
    EXPECT_EQ(colour, "");

    std::string name, alphaName;
    // The two names may come in either order; the one with an alpha suffix is recognised and put
    // into alphaName.
    EXPECT_TRUE(PairPictureFiles("/d/x_AssocAlpha.tga", "/d/x.tga", name, assoc, alphaName));
    EXPECT_EQ(name, "/d/x.tga");
    EXPECT_EQ(alphaName, "/d/x_AssocAlpha.tga");
    EXPECT_EQ(assoc, 1);
    EXPECT_TRUE(PairPictureFiles("/d/x.bmp", "/d/x_Alpha.bmp", name, assoc, alphaName));
    EXPECT_EQ(name, "/d/x.bmp");
    EXPECT_EQ(assoc, 0);
    // With one name empty, the other becomes the picture and false says that there is no pair.
    EXPECT_FALSE(PairPictureFiles("", "/d/y.bmp", name, assoc, alphaName));
    EXPECT_EQ(name, "/d/y.bmp");
    EXPECT_EQ(alphaName, "");
    // Both names are valid but their stems differ, so they are not a pair and the first one is
    // kept.
    EXPECT_FALSE(PairPictureFiles("/d/a.bmp", "/d/b_Alpha.bmp", name, assoc, alphaName));
    EXPECT_EQ(name, "/d/a.bmp");
}

TEST(PictureFiles, EachFormatRoundTrips)
{
    TempDir dir;
    auto logo = Picture(NewTGALogoInfo(3, 2), kTgaPixels);
    // Targa and TIFF files do not bring this name back: after loading, the picture is called p
    // after its file.
    logo->SetName("ignored");

    // Targa and TIFF keep unassociated pixels exactly.
    for (auto [name, format] : {std::pair{"p.tga", gfTarga}, std::pair{"p.tif", gfTIFF}}) {
        ASSERT_TRUE(SaveLogoToFile(*logo, Path(dir, name), "", nullptr, 0, format)) << name;
        auto back = LoadLogoFromFile(Path(dir, name));
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->Info(), NewTGALogoInfo(3, 2)) << name;
        EXPECT_EQ(PixelsOf(*back), kTgaPixels) << name;
        EXPECT_EQ(back->Name(), "p");
    }

    // RGBA messages hold the normalised picture and its name.
    logo->SetName("Sign");
    ASSERT_TRUE(SaveLogoToFile(*logo, Path(dir, "p.chy"), "", nullptr, 0, gfRGBA));
    auto rgba = LoadLogoFromFile(Path(dir, "p.chy"));
    ASSERT_TRUE(rgba);
    TLogoInfo normal = logo->Info();
    std::vector<uint32_t> expected = kTgaPixels;
    // The expected info and pixels go through the same normalisation as the saved message, since
    // this format does not return the original unassociated pixels.
    NormalizeLogo(normal, expected.data());
    EXPECT_EQ(rgba->Info(), normal);
    EXPECT_EQ(PixelsOf(*rgba), expected);
    EXPECT_EQ(rgba->Name(), "Sign");

    // Bitmap pair: unassociated colour in one file, alpha in the other.
    ASSERT_TRUE(SaveLogoToFile(*logo, Path(dir, "p.bmp"), Path(dir, "p_Alpha.bmp"), nullptr, 0, gfBitmap));
    std::unique_ptr<TLogo> pair;
    // The last argument says whether the colour file is premultiplied. With false the alpha is
    // simply attached, so even a pixel whose colour exceeds its alpha returns unchanged.
    ASSERT_TRUE(LoadLogoWithAlpha(pair, Path(dir, "p.bmp"), Path(dir, "p_Alpha.bmp"), false));
    EXPECT_EQ(pair->Info(), NewTGALogoInfo(3, 2));
    EXPECT_EQ(PixelsOf(*pair), kTgaPixels);
    EXPECT_EQ(pair->Name(), "p");

    // JPEG pair, within the codec's tolerance (one colour: chroma is subsampled; the alpha
    // plane is grey and keeps its detail).
    std::vector<uint32_t> flat = kTgaPixels;
    // Keeps each pixel's alpha but gives all of them the same colour.
    for (auto& p : flat)
        p = MakePel(PelA(p), 200, 100, 50);
    auto flatLogo = Picture(NewTGALogoInfo(3, 2), flat);
    ASSERT_TRUE(SaveLogoToFile(*flatLogo, Path(dir, "p.jpg"), Path(dir, "p_Alpha.jpg"), nullptr, 100, gfJPeg));
    ASSERT_TRUE(LoadLogoWithAlpha(pair, Path(dir, "p.jpg"), Path(dir, "p_Alpha.jpg"), false));
    EXPECT_EQ(pair->Info().Format, fmTGA);
    for (size_t i = 0; i < flat.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(pair->Pixels()[i] >> shift & 0xFF), int(flat[i] >> shift & 0xFF), 3) << i;

    // Photoshop is written only; the planes hold unassociated colour.
    ASSERT_TRUE(SaveLogoToFile(*logo, Path(dir, "p.psd"), "", nullptr, 0, gfPhotoshop));
    const auto psd = ReadFile(dir / "p.psd");
    // Headers take 40 bytes and the four planes 6 bytes each, one byte per pixel.
    ASSERT_EQ(psd.size(), 40u + 24);
    EXPECT_EQ(psd[40], 200);     // red of the first pixel
    // Alpha is the fourth plane, so it starts after 3 * 6 = 18 bytes of colour.
    EXPECT_EQ(psd[40 + 18], 255); // its alpha
    // Loading the file just written gives null and does not throw.
    EXPECT_FALSE(LoadLogoFromFile(Path(dir, "p.psd")));
}

TEST(PictureFiles, PremultipliedBitmapPairComesBackPremultiplied)
{
    TempDir dir;
    // No colour exceeds its alpha here, as premultiplied pixels require; green equal to alpha at
    // 128 tests the limit.
    const std::vector<uint32_t> px = {MakePel(255, 255, 0, 9), MakePel(128, 100, 128, 0), MakePel(0, 0, 0, 0)};
    auto logo = Picture(NewLogoInfo(3, 1), px);
    ASSERT_TRUE(SaveLogoToFile(*logo, Path(dir, "c.bmp"), Path(dir, "c_AssocAlpha.bmp"), nullptr, 0, gfBitmap));
    // The colour file holds the premultiplied colour as stored.
    std::unique_ptr<TLogo> colour = LoadLogoFromFile(Path(dir, "c.bmp"));
    EXPECT_EQ(colour->Info().Format, fmBitmap);
    // Read on its own, the colour file is opaque: 128 became 255, but 100 and 128 were not scaled
    // up.
    EXPECT_EQ(colour->Pixels()[1], MakePel(255, 100, 128, 0));
    std::unique_ptr<TLogo> back = std::make_unique<TLogo>();
    // True keeps the colour as premultiplied, so the pair restores both the pixels and the
    // premultiplied format.
    ASSERT_TRUE(LoadLogoWithAlpha(back, Path(dir, "c.bmp"), Path(dir, "c_AssocAlpha.bmp"), true));
    EXPECT_EQ(back->Info(), NewLogoInfo(3, 1));
    EXPECT_EQ(PixelsOf(*back), px);
}

TEST(PictureFiles, SaveAppliesGlobalAlphaAndKeyAndRaisesExcessForPhotoshop)
{
    TempDir dir;
    TLogoInfo info = NewLogoInfo(2, 1);
    info.GlobalAlpha = 128;
    auto faded = Picture(info, {MakePel(255, 255, 255, 255), MakePel(200, 100, 50, 0)});
    ASSERT_TRUE(SaveLogoToFile(*faded, Path(dir, "f.tga"), "", nullptr, 0, gfTarga));
    auto back = LoadLogoFromFile(Path(dir, "f.tga"));
    // The info has no global alpha left, because saving worked it into the pixels. Keeping it as
    // well would fade the picture twice.
    EXPECT_EQ(back->Info(), NewLogoInfo(2, 1));
    // White at full alpha drops to 127 in all four channels, so colour and alpha are scaled
    // together and the pixel stays premultiplied.
    EXPECT_EQ(back->Pixels()[0], MakePel(127, 127, 127, 127));

    // A premultiplied pixel whose red exceeds its alpha by 50: alpha is raised first.
    auto bogus = Picture(NewLogoInfo(1, 1), {MakePel(100, 150, 0, 0)});
    ASSERT_TRUE(SaveLogoToFile(*bogus, Path(dir, "b.psd"), "", nullptr, 0, gfPhotoshop));
    const auto psd = ReadFile(dir / "b.psd");
    // With one pixel each plane is a single byte, so alpha is byte 43. It was raised from 100 to
    // 150 to match red.
    EXPECT_EQ(psd[40 + 3], 150); // alpha plane
    // 150 of 150 is full red, hence 255. Dividing by the old alpha of 100 would have gone beyond a
    // byte.
    EXPECT_EQ(psd[40], 255);     // red, unpremultiplied

    TLogoInfo keyedInfo = NewTGALogoInfo(2, 1);
    keyedInfo.UseColorKey = 1;
    // The key keeps red in its lowest byte, unlike the pixels, which have red on top.
    keyedInfo.ColorKey = 0x00030201; // R 1, G 2, B 3
    auto keyed = Picture(keyedInfo, {MakePel(255, 1, 2, 3), MakePel(255, 1, 2, 4)});
    ASSERT_TRUE(SaveLogoToFile(*keyed, Path(dir, "k.bmp"), Path(dir, "k_Alpha.bmp"), nullptr, 0, gfBitmap));
    auto alpha = LoadLogoFromFile(Path(dir, "k_Alpha.bmp"));
    // The first pixel equals the key and gets alpha 0. The second differs by one step of blue and
    // stays opaque, so the match must be exact.
    EXPECT_EQ(alpha->Pixels()[0], MakePel(255, 0, 0, 0));
    EXPECT_EQ(alpha->Pixels()[1], MakePel(255, 255, 255, 255));
}

TEST(PictureFiles, SaveRefusals)
{
    TempDir dir;
    auto logo = Picture(NewTGALogoInfo(1, 1), {MakePel(1, 2, 3, 4)});
    TLogo empty;
    // Refusals return false without throwing: an empty picture, a name without a folder, a format
    // that cannot be written and an unknown format number.
    EXPECT_FALSE(SaveLogoToFile(empty, Path(dir, "e.tga"), "", nullptr, 0, gfTarga));
    EXPECT_FALSE(SaveLogoToFile(*logo, "bare.tga", "", nullptr, 0, gfTarga)); // no folder
    EXPECT_FALSE(SaveLogoToFile(*logo, Path(dir, "x.gif"), "", nullptr, 0, gfGIF));
    EXPECT_FALSE(SaveLogoToFile(*logo, Path(dir, "x.tga"), "", nullptr, 0, 99));
    std::filesystem::path seen;
    // Records the folder it is asked about and says no. It must be asked before anything is
    // created, which the check for the missing folder below proves.
    const FolderCheck refuse = [&](const std::filesystem::path& folder) { seen = folder; return false; };
    EXPECT_FALSE(SaveLogoToFile(*logo, Path(dir, "sub/r.tga"), "", refuse, 0, gfTarga));
    EXPECT_EQ(seen, dir / "sub");
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
    // Without a check, a missing folder is made; an alpha file alone names the folder.
    EXPECT_TRUE(SaveLogoToFile(*logo, "", Path(dir, "new/a_Alpha.bmp"), nullptr, 0, gfBitmap));
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "a_Alpha.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new" / "a.bmp"));
}

TEST(PictureFiles, LoadingFailures)
{
    TempDir dir;
    EXPECT_FALSE(LoadLogoFromFile("  "));
    EXPECT_FALSE(LoadLogoFromFile(Path(dir, "missing.tga")));
    // Three bytes are fewer than the 18 of a Targa header. A missing file gives null, but a file
    // that exists and cannot be decoded throws.
    WriteFile(dir / "bad.tga", {1, 2, 3});
    try {
        LoadLogoFromFile(Path(dir, "bad.tga"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unexpected end of data stream.");
    }
    // The extension alone selects the RGBA reader, which then has to refuse 200 zero bytes itself.
    WriteFile(dir / "bad.chy", std::vector<uint8_t>(200, 0));
    EXPECT_THROW(LoadLogoFromFile(Path(dir, "bad.chy")), Exception);

    // The logo starts out with a picture to show that a failed load clears it: the object stays,
    // its old content does not.
    std::unique_ptr<TLogo> logo = Picture(NewLogoInfo(1, 1), {0});
    EXPECT_FALSE(LoadLogoWithAlpha(logo, Path(dir, "missing.bmp"), "", false));
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->IsEmpty());
}

TEST(PictureFiles, AlphaOfAnotherSizeIsFittedToTheColour)
{
    TempDir dir;
    // Colour 2 x 2, alpha 1 x 1 (grey 200): the alpha picture grows, its grey level survives.
    TLogoInfo opaque = NewLogoInfo(2, 2);
    opaque.Format = fmBitmap;
    auto colour = Picture(opaque, {MakePel(255, 250, 250, 250), MakePel(255, 9, 9, 9), MakePel(255, 1, 1, 1),
                                   MakePel(255, 2, 2, 2)});
    TLogoInfo grey = NewLogoInfo(1, 1);
    grey.Format = fmBitmap;
    auto alpha = Picture(grey, {MakePel(255, 200, 200, 200)});
    ASSERT_TRUE(SaveLogoToFile(*colour, Path(dir, "s.bmp"), "", nullptr, 0, gfBitmap));
    // The grey picture is saved as an ordinary colour file, passed as the colour name although it
    // is called s_Alpha; its grey level then serves as alpha.
    ASSERT_TRUE(SaveLogoToFile(*alpha, Path(dir, "s_Alpha.bmp"), "", nullptr, 0, gfBitmap));
    std::unique_ptr<TLogo> pair;
    ASSERT_TRUE(LoadLogoWithAlpha(pair, Path(dir, "s.bmp"), Path(dir, "s_Alpha.bmp"), true));
    EXPECT_EQ(pair->Info(), NewLogoInfo(2, 2));
    // The premultiplied flag is set, so 250 is cut to the alpha of 200.
    EXPECT_EQ(pair->Pixels()[0], MakePel(200, 200, 200, 200)); // colour lowered to its alpha
    // The 1 x 1 alpha picture does not reach this pixel. The added area counts as transparent,
    // which also forces the colour 9 down to 0.
    EXPECT_EQ(pair->Pixels()[1], MakePel(0, 0, 0, 0));

    // The colour picture may be the smaller one: it grows with transparent black.
    ASSERT_TRUE(LoadLogoWithAlpha(pair, Path(dir, "s_Alpha.bmp"), Path(dir, "s.bmp"), false));
    EXPECT_EQ(pair->Info().Width, 2);
    EXPECT_EQ(pair->Info().Format, fmTGA);
    EXPECT_EQ(pair->Pixels()[0], MakePel(250, 200, 200, 200));
    EXPECT_EQ(pair->Pixels()[1], MakePel(9, 0, 0, 0));
}

TEST(PictureFiles, CombineAlphaUsesLuminanceUnlessPremultiplied)
{
    const std::vector<uint32_t> colour = {MakePel(255, 200, 100, 50)};
    const std::vector<uint32_t> alpha = {MakePel(7, 100, 200, 50)}; // luminance (3000 + 11800 + 550) / 100 = 153
    TLogoInfo info;
    PixelBuffer px;
    TLogoInfo alphaInfo = NewLogoInfo(1, 1);
    alphaInfo.Format = fmBitmap;
    // The alpha picture is an opaque bitmap, so its own alpha of 7 is ignored and the luminance
    // 153 is used. Colour 200 may stay above it, as the result is unassociated.
    CombineAlpha(info, px, NewTGALogoInfo(1, 1), false, alpha.data(), alphaInfo, colour.data());
    EXPECT_EQ(info.Format, fmTGA);
    EXPECT_EQ(px[0], MakePel(153, 200, 100, 50));
    CombineAlpha(info, px, NewTGALogoInfo(1, 1), true, alpha.data(), alphaInfo, colour.data());
    EXPECT_EQ(info.Format, fmRGBA);
    // Now the result is premultiplied: red falls from 200 to 153, while 100 and 50 are already
    // below the alpha.
    EXPECT_EQ(px[0], MakePel(153, 153, 100, 50));
    // The alpha picture is marked premultiplied this time, so its alpha channel of 7 is taken in
    // place of the luminance, and all three colours are cut to 7.
    CombineAlpha(info, px, NewTGALogoInfo(1, 1), true, alpha.data(), NewLogoInfo(1, 1), colour.data());
    EXPECT_EQ(px[0], MakePel(7, 7, 7, 7));
    // Without an alpha picture: a copy of the colour.
    CombineAlpha(info, px, NewTGALogoInfo(1, 1), true, nullptr, NewLogoInfo(0, 0), colour.data());
    // The info is that of the colour picture, so the premultiplied flag has no effect when there
    // is no alpha to apply.
    EXPECT_EQ(info, NewTGALogoInfo(1, 1));
    EXPECT_EQ(px[0], colour[0]);
}
