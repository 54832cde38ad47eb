// A recorded change takes the font back exactly (saved bytes, target file names, identities) and
// does it again exactly, for every kind of edit the editor makes.
#include <gtest/gtest.h>

#include <functional>

#include "FontBuilder.h"
#include "FontTestHelpers.h"
#include "fonts/FontChange.h"
#include "fonts/MachineFont.h"

using namespace gs;
using namespace gs::test;

namespace {

// Everything a change must bring back, held as one value to compare. File names, identities and
// the pictures of codes from kMachineFontChars up are kept beside the saved bytes, so an Undo that
// restores the file but loses one of these still fails.
struct FontState {
    std::vector<uint8_t> bytes;
    std::array<std::string, kFontCodes> names;
    std::array<TGuid, kFontCodes> guids;
    TGuid sample;
    std::vector<std::vector<uint32_t>> extras;

    bool operator==(const FontState&) const = default;
};

FontState StateOf(TMachineFont& font)
{
    FontState s;
    s.bytes = SaveBytes(font);
    s.names = font.FileNames;
    s.guids = font.CharGuids;
    s.sample = font.SampleGuid;
    for (int code = kMachineFontChars; code < kFontCodes; ++code) {
        const TLogo& extra = font.ExtraPicture(code);
        // An empty picture adds an empty entry, and its Info() is not asked for a pixel count.
        s.extras.emplace_back(extra.Pixels(), extra.Pixels() + (extra.IsEmpty() ? 0 : extra.Info().PixelCount()));
    }
    return s;
}

// The colours depend on index and seed, so two pictures of one size with different seeds differ.
// With seed 9, pixel 3 gets 27, 9 and 3 after the leading 255; larger values wrap at 256.
std::unique_ptr<TLogo> Picture(int w, int h, uint32_t seed)
{
    auto logo = std::make_unique<TLogo>();
    TLogoInfo info = NewLogoInfo(w, h);
    PixelBuffer pixels = AllocPixels(info.PixelCount());
    for (size_t i = 0; i < info.PixelCount(); ++i)
        pixels[i] = MakePel(255, uint8_t(i * seed), uint8_t(seed), uint8_t(i));
    logo->ExchangeImage(info, pixels);
    return logo;
}

TFontCodeSet Codes(std::initializer_list<int> codes)
{
    TFontCodeSet set;
    for (int c : codes)
        set.set(size_t(c));
    return set;
}

// One edit with what Begin is told before it runs: codes are the characters the edit may touch,
// and whole is passed on as Begin's last argument.
struct Case {
    const char* name;
    TFontCodeSet codes;
    bool whole;
    std::function<void(TMachineFont&)> edit;
};

} // namespace

TEST(FontChange, UndoAndRedoRestoreEveryKindOfEditExactly)
{
    const auto big = Picture(7, 5, 3);
    const auto small = Picture(2, 2, 9);
    TFontCodeSet all;
    for (int c = 0; c < kMachineFontChars; ++c)
        all.set(size_t(c));
    const Case cases[] = {
        {"run-length character", Codes({65}), false, [](TMachineFont& f) { f.DeleteChar(65, false); }},
        {"one of two sharing codes", Codes({66}), false, [](TMachineFont& f) { f.DeleteChar(66, false); }},
        {"both sharing codes", Codes({66, 67}), false,
         [](TMachineFont& f) {
             // 66 and 67 point at the same encoded words. After the first delete 66 still uses
             // them; only the second leaves them without a user, and Undo must bring back both the
             // words and the sharing.
             f.DeleteChar(67, false);
             f.DeleteChar(66, false);
         }},
        {"RGBA pixels in the encoded data", Codes({70}), false, [](TMachineFont& f) { f.DeleteChar(70, true); }},
        {"extended record", Codes({80}), false, [](TMachineFont& f) { f.DeleteChar(80, false); }},
        {"picture over an encoded character", Codes({65}), false,
         [&](TMachineFont& f) { f.SetCharPicture(big->Info(), big->Pixels(), false, "/p/a.tga", 65); }},
        {"picture on an empty code", Codes({100}), false,
         [&](TMachineFont& f) { f.SetCharPicture(small->Info(), small->Pixels(), false, "", 100); }},
        {"picture of a code above 191", Codes({200}), false,
         [&](TMachineFont& f) { f.SetCharPicture(small->Info(), small->Pixels(), false, "/p/200.tga", 200); }},
        {"mix mode", Codes({81}), false, [](TMachineFont& f) { f.SetMixDisabled(81, true); }},
        {"names", Codes({}), false,
         [](TMachineFont& f) {
             f.SetFileHeaderName("Other");
             f.SetFontHeaderName("Other Header");
             f.SetEffectName(" Edge");
         }},
        {"sample character", Codes({81}), false, [](TMachineFont& f) { f.MarkSampleChar(81); }},
        {"target file names", Codes({65, 81}), false,
         [](TMachineFont& f) {
             f.FileNames[65].clear();
             f.FileNames[81] = "/p/new.tga";
         }},
        {"every character, last first", all, false,
         [](TMachineFont& f) {
             for (int c = kMachineFontChars - 1; c >= 0; --c)
                 if (f.HasPictureData(c))
                     f.DeleteChar(c, false);
         }},
        {"a blank font", {}, true, [](TMachineFont& f) { f.NewFont(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMachineFont font;
        ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
        // Names and identities are set before recording, so that the state to return to holds real
        // ones. The sample identity equals that of code 81, a link that has to survive Undo and
        // Redo.
        font.FileNames[65] = "/p/065.tga";
        font.FileNames[81] = "/p/081.tga";
        font.CharGuids[81] = TGuid::New();
        font.SampleGuid = font.CharGuids[81];
        const FontState before = StateOf(font);

        TFontChange change;
        change.Begin(font, c.codes, c.whole);
        c.edit(font);
        change.End(font);
        const FontState after = StateOf(font);
        // Guards the checks below: if the edit changed nothing, an Undo that did nothing would
        // pass too.
        EXPECT_NE(after, before);

        change.Undo(font);
        EXPECT_EQ(StateOf(font), before);
        change.Redo(font);
        EXPECT_EQ(StateOf(font), after);
        change.Undo(font);
        EXPECT_EQ(StateOf(font), before);
        // The thumbnails were made again from the restored data.
        if (font.HasPictureData(65)) {
            EXPECT_NE(font.GetThumbnail(65, false), nullptr);
        }
    }
}

TEST(FontChange, AHalfDoneEditGoesBackWhole)
{
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    const FontState before = StateOf(font);
    TFontChange change;
    // Code 80 is declared but never edited, as when an edit stops early; Undo must cope with it
    // alongside the codes that did change.
    change.Begin(font, Codes({65, 70, 80, 81}));
    font.DeleteChar(65, false);
    font.DeleteChar(70, false);
    font.SetMixDisabled(81, true);
    // ... and here the edit failed.
    change.End(font);
    change.Undo(font);
    EXPECT_EQ(StateOf(font), before);
}

TEST(FontChange, HoldsOnlyThePixelsOfTheCodesItReplaced)
{
    TMachineFont font;
    font.NewFont(1);
    const auto big = Picture(200, 100, 5);
    for (int code : {65, 66, 67, 68})
        font.SetCharPicture(big->Info(), big->Pixels(), false, "", code);
    // The picture is 200 x 100 but is stored with one extra column and row at 4 bytes a pixel: 201
    // x 101 x 4 = 81204 bytes. The limits below are fractions of this.
    const size_t pixels = size_t(201) * 101 * 4;

    // Pixels that stay as they were are not kept: a mix flag or a name is bookkeeping only.
    TFontChange mix;
    mix.Begin(font, Codes({65, 66, 67, 68}));
    for (int code : {65, 66, 67, 68})
        font.SetMixDisabled(code, true);
    mix.End(font);
    // The four pictures come to 324816 bytes. A limit of 20301 leaves no room for a copy of even
    // one of them.
    EXPECT_LT(mix.MemorySize(), pixels / 4);

    // A deleted character: its pixels once, none of the untouched characters'.
    TFontChange remove;
    remove.Begin(font, Codes({66}));
    font.DeleteChar(66, false);
    remove.End(font);
    EXPECT_GT(remove.MemorySize(), pixels);
    EXPECT_LT(remove.MemorySize(), pixels + pixels / 4);

    // A replaced picture: the old and the new one.
    const auto other = Picture(200, 100, 6);
    TFontChange replace;
    replace.Begin(font, Codes({65}));
    font.SetCharPicture(other->Info(), other->Pixels(), false, "", 65);
    replace.End(font);
    // Both pictures make 162408 bytes; the upper limit adds 20301 for bookkeeping, too little for
    // a third picture.
    EXPECT_GT(replace.MemorySize(), 2 * pixels);
    EXPECT_LT(replace.MemorySize(), 2 * pixels + pixels / 4);

    // Taken back and done again in turn, the changes still restore exactly.
    const FontState now = StateOf(font);
    // The changes overlap (mix covers 65 to 68, remove 66, replace 65), so they are undone newest
    // first and redone oldest first. Each then meets the font in the state it was recorded in.
    replace.Undo(font);
    remove.Undo(font);
    mix.Undo(font);
    mix.Redo(font);
    remove.Redo(font);
    replace.Redo(font);
    EXPECT_EQ(StateOf(font), now);
}

TEST(FontChange, OneRecordingPerFontAtATime)
{
    TMachineFont font;
    font.NewFont(1);
    TFontChange first, second;
    first.Begin(font, Codes({1}));
    EXPECT_THROW(second.Begin(font, Codes({2})), std::logic_error);
    // A record dropped while recording leaves the font alone.
    { TFontChange dropped = std::move(first); }
    // The recording moved into dropped and ended with it at the brace, so this delete runs
    // unrecorded and second may now begin.
    font.DeleteChar(1, false);
    second.Begin(font, Codes({2}));
    second.End(font);
}
