// The one edit path: every change announces itself once, sets Modified as the command says,
// can be taken back and done again exactly, and a failing edit leaves no trace.
#include "CommandFixtures.h"
#include "editor/CharacterCommands.h"
#include "editor/FontUndoStack.h"

#include <QSignalSpy>

#include <filesystem>

using namespace gs;
using namespace gs::gui;

namespace {

using EditPath = test::CommandTest;

// Packs the given codes into the set the document's commands take. A code listed twice just sets
// its bit again, while the cast turns a negative code into a huge index, so pass real character
// codes only.
TFontCodeSet Codes(std::initializer_list<int> codes)
{
    TFontCodeSet set;
    for (int c : codes)
        set.set(size_t(c));
    return set;
}

// Judges undo and redo by the bytes a save would produce: Revert must give back the image taken
// before the deletion, and Reapply the one taken after it, to the last byte.
TEST_F(EditPath, AnEditOverManyCodesIsOneRecordThatGoesBackAndForth)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    TFontDocument& doc = *e->Document();
    const auto before = test::SavedBytes(*e->Font());
    QSignalSpy edited(&doc, &TFontDocument::edited);
    int changed = 0;
    // The two signals are counted apart because they mean different things: edited comes with a
    // new record, changed with whatever alters the font, taking back and redoing included.
    QObject::connect(&doc, &TFontDocument::changed, [&](const TFontEdit&) { ++changed; });
    std::shared_ptr<const TFontEdit> record;
    // Keeping the shared pointer keeps the record alive after the signal returns, so that it can
    // be handed to Revert and Reapply below.
    QObject::connect(&doc, &TFontDocument::edited, [&](std::shared_ptr<const TFontEdit> edit) { record = edit; });

    // The codes mix the ways a character is stored: 65 is run-length and shares its picture with
    // 66 and 67, 70 has RGBA pixels, 80 and 81 are extended records.
    ASSERT_TRUE(DeleteChars(doc, Codes({65, 70, 80, 81})));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(changed, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Name, "Delete");
    EXPECT_EQ(record->Change.Codes(), Codes({65, 70, 80, 81}));
    EXPECT_TRUE(e->Document()->IsModified());
    const auto after = test::SavedBytes(*e->Font());
    EXPECT_NE(after, before);

    doc.Revert(*record);
    EXPECT_EQ(test::SavedBytes(*e->Font()), before);
    EXPECT_TRUE(e->Font()->HasPictureData(80));
    doc.Reapply(*record);
    EXPECT_EQ(test::SavedBytes(*e->Font()), after);
    EXPECT_EQ(edited.count(), 1); // reverting and reapplying are no new edits
    // One for the deletion, one for Revert and one for Reapply.
    EXPECT_EQ(changed, 3);
}

// The work makes three different kinds of change before it throws, a deletion, a new picture and a
// mix flag, so putting back only one kind would show in the saved bytes.
TEST_F(EditPath, AFailingEditLeavesTheFontAndModifiedAsTheyWere)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    TFontDocument& doc = *e->Document();
    const auto before = test::SavedBytes(*e->Font());
    QSignalSpy edited(&doc, &TFontDocument::edited);
    auto big = test::MakePicture(3, 3, 1);
    EXPECT_THROW(doc.Edit(QStringLiteral("Paste"), Codes({65, 70, 81}),
                          [&](TMachineFont& font) {
                              font.DeleteChar(65, false);
                              font.SetCharPicture(big->Info(), big->Pixels(), false, "/p/x.tga", 70);
                              font.SetMixDisabled(81, true);
                              // The throw comes last, when all three changes are already in the
                              // font. The return after it only gives the lambda its bool result.
                              throw Exception("the clipboard went away");
                              return true;
                          }),
                 Exception);
    EXPECT_EQ(test::SavedBytes(*e->Font()), before);
    EXPECT_TRUE(e->Font()->FileNames[70].empty());
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_EQ(edited.count(), 0);
}

// Each command finds nothing to do for a reason of its own, and must then return false, announce
// nothing and leave Modified alone.
TEST_F(EditPath, WorkThatChangesNothingIsNoEdit)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    QSignalSpy edited(e->Document(), &TFontDocument::edited);
    EXPECT_FALSE(DeleteChars(*e->Document(), Codes({10, 11})));       // nothing there
    EXPECT_FALSE(ChangeMixMode(*e->Document(), Codes({65}), TMixChange::Toggle)); // no extended record
    EXPECT_FALSE(ClearTargetFileNames(*e->Document(), Codes({65})));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(e->Document()->IsModified());
}

TEST_F(EditPath, TheWindowRepaintsWhatChangedAndMovesTheSampleFrame)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    ASSERT_TRUE(e->Font()->HasPicture(81));
    int sample = -1;
    // The result comes back through the argument. Starting from -1 keeps an unanswered call from
    // passing for character 65.
    e->Font()->FindSampleChar(sample);
    ASSERT_EQ(sample, 65);
    QObject::connect(e->Document(), &TFontDocument::changed, [&](const TFontEdit& edit) {
        EXPECT_EQ(edit.SampleBefore, 65);
        EXPECT_EQ(edit.SampleAfter, 81);
    });
    ASSERT_TRUE(SetSampleChar(*e->Document(), 81));
    // The test never tells the grid about 81, so it must have learned of the new sample from the
    // document.
    EXPECT_EQ(e->Grid()->RememberSample(), 81);
}

// Where the font is saved changes only by a save as or an open, each announcing it once; a copy
// and a failed save leave target, history and Modified alone. Saving as a file leaves the Lyric
// record in the target but no longer known, so that a later save as Lyric asks for one again.
TEST_F(EditPath, SavesChangeTheTargetOnlyWhenTheyMakeItTheirs)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    TFontDocument& doc = *e->Document();
    TFontTarget lyric = doc.Target();
    lyric.Format = ffLyric;
    lyric.Saved = true;
    lyric.RecordNumber = 3;
    lyric.RecordKnown = true;
    // Open replaces font and target together and starts an empty history. The spy below is made
    // only afterwards, so the count of target changes starts at the saves.
    doc.Open(RichMachineFont(), lyric);
    ASSERT_EQ(doc.Target(), lyric);
    EXPECT_EQ(doc.UndoStack()->count(), 0);
    QSignalSpy targetChanged(&doc, &TFontDocument::targetChanged);
    // Gives the document one undo step and a Modified flag, which the copy and the failed save
    // below must both leave standing.
    ASSERT_TRUE(DeleteChars(doc, Codes({65})));
    ASSERT_TRUE(doc.IsModified());

    const QString copy = QString::fromStdString((dir_.path() / "copy.fnt").string());
    doc.SaveCopyAsInfinit(copy);
    EXPECT_TRUE(std::filesystem::exists(copy.toStdString()));
    EXPECT_EQ(doc.Target(), lyric);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(targetChanged.count(), 0);

    // The folder "no" is never created, so the file cannot be opened for writing.
    const QString nowhere = QString::fromStdString((dir_.path() / "no" / "x.fnt").string());
    EXPECT_ANY_THROW(doc.SaveAsInfinit(nowhere));
    EXPECT_EQ(doc.Target(), lyric);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.UndoStack()->count(), 1);

    const QString own = QString::fromStdString((dir_.path() / "own.fnt").string());
    doc.SaveAsInfinit(own);
    EXPECT_EQ(targetChanged.count(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Format(), ffInfinit);
    EXPECT_TRUE(doc.IsSaved());
    EXPECT_EQ(doc.Target().FileName, own);
    EXPECT_EQ(doc.Target().RecordNumber, 3);
    EXPECT_FALSE(doc.Target().RecordKnown);
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - iNFiNiT! own.fnt [Test Font Header]");

    // Save goes back to the same file.
    ASSERT_TRUE(DeleteChars(doc, Codes({66})));
    // With the old file gone, finding it again after Save proves that it was really written.
    std::filesystem::remove(own.toStdString());
    EXPECT_TRUE(e->Save());
    EXPECT_TRUE(std::filesystem::exists(own.toStdString()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(targetChanged.count(), 1);
}

} // namespace
