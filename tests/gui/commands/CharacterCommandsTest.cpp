// The character commands of the window: which codes keep data, which mix flags change, and what
// Modified becomes.
#include "CommandFixtures.h"
#include "editor/CharacterCommands.h"

#include <QTest>
#include <set>

using namespace gs;
using namespace gs::gui;

namespace {

using CharacterCommands = test::CommandTest;
using test::Select;

// Asks the font about each code below kMachineFontChars and collects those with data, so comparing
// the result with an expected set shows a character that was lost as well as one that should not
// be there.
std::set<int> CodesWithData(const TMachineFont& font)
{
    std::set<int> codes;
    for (int c = 0; c < kMachineFontChars; ++c)
        if (font.HasPictureData(c))
            codes.insert(c);
    return codes;
}

// Sets markers through the grid and leaves the selection alone. Markers already set stay set, so a
// test can combine Select and Mark, as the "a marker set" row below does with 10 and 11.
void Mark(TfmFontEditor* e, std::initializer_list<int> codes)
{
    for (int c : codes)
        e->Grid()->SetMarked(c, true);
}

// Each row runs one command on a fresh editor, then compares the codes that still have data and
// the Modified flag. Deleting 65, 70 and 90, for example, leaves 66, 67, 71, 80 and 81; 90 had
// nothing to lose.
TEST_F(CharacterCommands, WhatEachCommandLeavesInTheFont)
{
    // RichMachineFont: data at 65, 66 and 67 (run-length, 66 and 67 share), 70 (RGBA, special),
    // 71 (run-length, special), 80 (extended, special, mix off), 81 (extended).
    struct Case {
        const char* name;
        std::function<void(TfmFontEditor*)> act;
        std::set<int> data;
        // False where the command finds nothing to change in the font, as when only codes without
        // data are deleted or only markers are set.
        bool modified;
        // Optional. Rows without it leave an empty std::function, which throws when called, so the
        // loop tests it first.
        std::function<void(TfmFontEditor*)> check = nullptr;
    } cases[] = {
        {"delete the selection", [](TfmFontEditor* e) { Select(e, {65, 70, 90}); e->Action("cm_DeleteSelected")->trigger(); },
         {66, 67, 71, 80, 81}, true},
        {"delete a selection without data", [](TfmFontEditor* e) { Select(e, {10, 90}); e->DeleteSelected(); },
         {65, 66, 67, 70, 71, 80, 81}, false},
        {"delete the marked (scoped)", [](TfmFontEditor* e) { Mark(e, {66, 67}); e->DoLetterJob(TLetterScope::Marked, TLetterJob::Delete); },
         {65, 70, 71, 80, 81}, true},
        {"Ctrl+M flips the mix of the selected extended characters",
         [](TfmFontEditor* e) {
             // Mix starts off for 80 and on for 81, so one flip must leave them the other way
             // round. 65 is run-length and is selected along with them; its data has to survive.
             Select(e, {80, 81, 65});
             e->Grid()->setFocus();
             QTest::keyClick(e->Grid(), Qt::Key_M, Qt::ControlModifier);
         },
         {65, 66, 67, 70, 71, 80, 81}, true,
         [](TfmFontEditor* e) {
             EXPECT_FALSE(e->Font()->GetMixDisabled(80));
             EXPECT_TRUE(e->Font()->GetMixDisabled(81));
         }},
        {"enable mix of the selection", [](TfmFontEditor* e) { Select(e, {80, 81}); e->DoLetterJob(TLetterScope::Selected, TLetterJob::EnableMix); },
         {65, 66, 67, 70, 71, 80, 81}, true,
         [](TfmFontEditor* e) {
             // Only 80 had its mix off. 81 was on already and must stay on, which tells enabling
             // apart from flipping.
             EXPECT_FALSE(e->Font()->GetMixDisabled(80));
             EXPECT_FALSE(e->Font()->GetMixDisabled(81));
         }},
        {"disable mix of the marked", [](TfmFontEditor* e) { Mark(e, {81}); e->DoLetterJob(TLetterScope::Marked, TLetterJob::DisableMix); },
         {65, 66, 67, 70, 71, 80, 81}, true, [](TfmFontEditor* e) { EXPECT_TRUE(e->Font()->GetMixDisabled(81)); }},
        {"markers are no font data", [](TfmFontEditor* e) { Select(e, {65, 66}); e->DoLetterJob(TLetterScope::Selected, TLetterJob::SetMarker); },
         {65, 66, 67, 70, 71, 80, 81}, false, [](TfmFontEditor* e) { EXPECT_EQ(e->Grid()->MarkedCount(), 2); }},
        {"initialize to only RGB chars", [](TfmFontEditor* e) { e->Action("cm_Initialize2RGB")->trigger(); },
         {70, 80, 81}, true},
        {"initialize to only special chars", [](TfmFontEditor* e) { e->Action("cm_Initialize2Specs")->trigger(); },
         {70, 71, 80}, true},
        {"initialize to only marked chars",
         [](TfmFontEditor* e) {
             // 65 has data and 90 has none, so only 65 is left afterwards: a marker on an empty
             // code creates no character.
             Mark(e, {65, 90});
             // The command is disabled while nothing is marked, and a disabled QAction ignores
             // trigger(), so the states have to be refreshed after marking.
             e->UpdateActions();
             e->Action("cm_Initialize2Marked")->trigger();
         },
         {65}, true},
        {"initialize to a blank font", [](TfmFontEditor* e) { e->Action("cm_BlankFont")->trigger(); }, {}, true,
         [](TfmFontEditor* e) { EXPECT_EQ(e->Font()->FontNumberText(), "0000"); }},
        {"clear target file names of the selection",
         [](TfmFontEditor* e) {
             // Names written straight into the font do not set Modified, so the flag expected for
             // this row has to come from the command.
             e->Font()->FileNames[65] = "/p/065.tga";
             e->Font()->FileNames[66] = "/p/066.tga";
             Select(e, {65});
             e->UpdateActions();
             e->Action("cm_ClearTargetFileName")->trigger();
         },
         {65, 66, 67, 70, 71, 80, 81}, true,
         [](TfmFontEditor* e) {
             // Both codes had a name but only 65 was selected, so 66 must keep its own.
             EXPECT_TRUE(e->Font()->FileNames[65].empty());
             EXPECT_EQ(e->Font()->FileNames[66], "/p/066.tga");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor(RichMachineFont());
        c.act(e);
        EXPECT_EQ(CodesWithData(*e->Font()), c.data);
        EXPECT_EQ(e->Document()->IsModified(), c.modified);
        if (c.check)
            c.check(e);
        e->CloseWithMode(0);
    }
}

// Every row sets up a selection, a current character or a marker, refreshes the actions and
// compares only the commands it lists; the others are not checked for that row.
TEST_F(CharacterCommands, WhatIsEnabledWhen)
{
    struct Case {
        const char* name;
        // The first two rows select the same character, 81, and differ only in this format, so it
        // alone accounts for the initialize and font name commands being off in one and on in the
        // other.
        TFontFileFormat format;
        std::function<void(TfmFontEditor*)> setup;
        std::map<std::string, bool> enabled;
    } cases[] = {
        {"Lyric format", ffLyric, [](TfmFontEditor* e) { Select(e, {81}); },
         {{"cm_Initialize2RGB", false}, {"cm_Initialize2Specs", false}, {"cm_EditFontName", false},
          {"cm_SetAsSampleChar", true}, {"cm_FixPictureRGB", true}}},
        {"Infinit format, an extended character", ffInfinit, [](TfmFontEditor* e) { Select(e, {81}); },
         {{"cm_Initialize2RGB", true}, {"cm_Initialize2Specs", true}, {"cm_EditFontName", true},
          {"cm_Initialize2Marked", false}, {"cm_WinEditCut", true}, {"cm_WinEditCopy", true}}},
        {"two selected", ffInfinit, [](TfmFontEditor* e) { Select(e, {81, 80}); },
         {{"cm_WinEditCut", false}, {"cm_WinEditCopy", true}, {"cm_SetAsSampleChar", false}}},
        {"current not selected", ffInfinit,
         [](TfmFontEditor* e) {
             // The current character is moved after the selection is made, so 81 is current but
             // not selected, whatever Select left as current. Copy and Cut need it to be both.
             Select(e, {80});
             e->Grid()->SetCurrentChar(81);
         },
         {{"cm_WinEditCopy", false}, {"cm_WinEditCut", false}}},
        {"a run-length character", ffInfinit, [](TfmFontEditor* e) { Select(e, {65}); },
         {{"cm_FixPictureRGB", false}, {"cm_SetAsSampleChar", true}}},
        {"an empty code", ffInfinit, [](TfmFontEditor* e) { Select(e, {10}); },
         {{"cm_WinEditCut", false}, {"cm_WinEditCopy", false}, {"cm_SetAsSampleChar", false},
          {"cm_AddPictureLocalFile", true}, {"cm_SavePictureLocalFile", true}, {"cm_ClearTargetFileName", false}}},
        {"a marker set", ffInfinit,
         [](TfmFontEditor* e) {
             // The marker sits on a code other than the selected one, and neither has data: a
             // marker anywhere is enough to enable the command.
             Select(e, {10});
             Mark(e, {11});
         },
         {{"cm_Initialize2Marked", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor(RichMachineFont(), c.format);
        c.setup(e);
        // Must come after the setup, since the enabled states read below are those left by this
        // call.
        e->UpdateActions();
        for (const auto& [name, on] : c.enabled)
            EXPECT_EQ(e->Action(QString::fromStdString(name))->isEnabled(), on) << name;
        e->CloseWithMode(0);
    }
}

// Of the seven characters with data in the other font, only 80 and 81 are extended, hence a count
// of 2 with 80 and 81 as the range. The RGBA character 70 and the run-length ones stay behind.
TEST_F(CharacterCommands, MergeGraphicsTakesTheExtendedCharactersOfAnotherFont)
{
    TfmFontEditor* e = NewEditor();
    auto other = RichMachineFont();
    const TMergeResult merged = MergeGraphics(*e->Document(), *other);
    EXPECT_EQ(merged.Count, 2);
    EXPECT_EQ(merged.Min, 80);
    EXPECT_EQ(merged.Max, 81);
    EXPECT_EQ(CodesWithData(*e->Font()), (std::set<int>{80, 81}));
    EXPECT_TRUE(e->Font()->FileNames[80].empty());
    EXPECT_TRUE(e->Document()->IsModified());
}

TEST_F(CharacterCommands, FontNamesAndPictureRepairGoThroughTheEditPath)
{
    TfmFontEditor* e = NewEditor();
    // These are the names a new font already has, so the call reports no change and must not set
    // Modified.
    EXPECT_FALSE(SetFontNames(*e->Document(), {"Blank Font", "Blank Font", " RGBA"}));
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_TRUE(SetFontNames(*e->Document(), {"News", "News Header", " Edge"}));
    EXPECT_EQ(e->Font()->FileHeaderName(), "News");
    EXPECT_EQ(e->Font()->FontHeaderName(), "News Header");
    // The leading space is part of the effect name and has to be kept.
    EXPECT_EQ(e->Font()->EffectName(), " Edge");
    EXPECT_TRUE(e->Document()->IsModified());

    // A character whose colour exceeds its alpha, with a target file name and an identity.
    TLogoInfo info = NewLogoInfo(2, 1);
    // The first pixel has alpha 40 and a colour value of 200, which cannot occur with colours
    // premultiplied by alpha. The second pixel is valid, so a single bad one is enough for the
    // picture to count as bogus.
    const uint32_t pixels[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    e->Font()->SetCharPicture(info, pixels, false, "/p/065.tga", 65);
    // Read once the picture is in place, to show below that the repair changes the pixels but
    // keeps the character's identity and its file name.
    const TGuid id = e->Font()->CharGuids[65];
    EXPECT_TRUE(CharPictureIsBogus(*e->Font(), 65));
    ASSERT_TRUE(FixCharPicture(*e->Document(), 65, bfRaiseAlpha));
    EXPECT_FALSE(CharPictureIsBogus(*e->Font(), 65));
    EXPECT_EQ(e->Font()->FileNames[65], "/p/065.tga");
    EXPECT_EQ(e->Font()->CharGuids[65], id);
    EXPECT_FALSE(FixCharPicture(*e->Document(), 65, bfRaiseAlpha)); // nothing left to repair
}

} // namespace
