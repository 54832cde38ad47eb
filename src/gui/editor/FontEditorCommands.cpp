// The editor's character commands as the window runs them: each takes the editor's state (the
// current, selected and marked codes, the colour, the target file names), asks the user where a
// dialog is needed, and hands the work to the character, selection and clipboard commands, which
// change the font through the document's one edit path.
#include "editor/FontEditor.h"

#include "editor/CharacterCommands.h"
#include "editor/ClipboardCommands.h"
#include "editor/FontDocument.h"
#include "editor/FontNameEditor.h"
#include "editor/SaveFontPicturesDlg.h"
#include "editor/SelectionCommands.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "shell/WaitCursor.h"
#include "widgets/BogusFillDlg.h"
#include "widgets/OpenLogoDialog.h"
#include "widgets/OpenMFontDialog.h"
#include "widgets/SaveLogoDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

namespace gs::gui {

namespace {

TFontCodeSet ToSet(const TCodeFlags& flags)
{
    TFontCodeSet set;
    for (int c = 0; c < kGridCodes; ++c)
        set[size_t(c)] = flags[size_t(c)];
    return set;
}

// A code outside the grid gives an empty set instead of an out-of-range write, so OneCode(-1)
// selects nothing.
TFontCodeSet OneCode(int code)
{
    TFontCodeSet set;
    if (code >= 0 && code < kGridCodes)
        set.set(size_t(code));
    return set;
}

// Keeps the logo clipboard's update bracket balanced when the work inside fails.
class TLogoClipboardUpdate {
public:
    TLogoClipboardUpdate() { LogoClipboard().BeginUpdate(); }
    ~TLogoClipboardUpdate() { LogoClipboard().EndUpdate(); }
};

} // namespace

// ---- editor keys ----

void TfmFontEditor::EditorKey(TCharGrid::EditorKey key)
{
    // The cursor code is passed on unchecked: each picture command below tests the code itself
    // before it touches the font.
    const int cur = CurrentChar();
    switch (key) {
    case TCharGrid::EditorKey::SelectAll: SelectAll(); break;
    case TCharGrid::EditorKey::DeleteSelected: DeleteSelected(); break;
    case TCharGrid::EditorKey::ToggleMixMode: ToggleMixModeOfSelection(); break;
    case TCharGrid::EditorKey::ToggleMarkers: ToggleMarker(); break;
    case TCharGrid::EditorKey::AddPicture: AddPictureFromFile(cur); break;
    case TCharGrid::EditorKey::CopyToLogoClipboard: SendToLogoClipboard(cur); break;
    case TCharGrid::EditorKey::PasteFromLogoClipboard: PasteFromLogoClipboard(cur); break;
    case TCharGrid::EditorKey::SavePicture: SavePictureToFile(cur); break;
    }
}

// ---- scoped jobs of the character menu ----

bool TfmFontEditor::CodeFlagged(TLetterScope scope, int code) const
{
    switch (scope) {
    case TLetterScope::Current: return code == grid_->CurrentChar();
    case TLetterScope::Selected: return grid_->IsSelected(code);
    case TLetterScope::Marked: return grid_->IsMarked(code);
    }
    // Reached only by a value outside the three enumerators; such a scope covers no character.
    return false;
}

// Finds the lowest code in the scope: with 66 and 70 selected it gives 66. An empty scope gives
// -1, which PasteFromLogoClipboard and AddPictureFromFile turn away by their range checks.
int TfmFontEditor::FirstFlagged(TLetterScope scope) const
{
    for (int c = 0; c < kGridCodes; ++c)
        if (CodeFlagged(scope, c))
            return c;
    return -1;
}

void TfmFontEditor::DoLetterJob(TLetterScope scope, TLetterJob job)
{
    using enum TLetterJob;
    // The rule is tested again here because a key can lead straight to this method: EditorKey
    // calls ToggleMarker, which runs the job without the menu having been prepared.
    if (!LetterJobEnabled(scope, job))
        return;
    // The codes are collected before the job starts, so markers or selection changed while it runs
    // do not alter which characters it works on.
    TFontCodeSet codes;
    for (int c = 0; c < kGridCodes; ++c)
        codes[size_t(c)] = CodeFlagged(scope, c);
    // Held by pointer because the wait cursor is wanted only for the scopes that can cover many
    // characters, yet has to last until the method returns.
    std::unique_ptr<TWaitCursor> wait;
    if (scope != TLetterScope::Current)
        wait = std::make_unique<TWaitCursor>();
    switch (job) {
    case Delete: DeleteChars(*doc_, codes); break;
    // Markers are kept by the grid, so these jobs call it directly and hand no edit to the
    // document, unlike the deletion and mix mode jobs.
    case SetMarker: case ClearMarker: case ToggleMarker:
        for (int c = 0; c < kGridCodes; ++c)
            if (codes[size_t(c)])
                grid_->SetMarked(c, job == SetMarker ? true : job == ClearMarker ? false : !grid_->IsMarked(c));
        break;
    case EnableMix: ChangeMixMode(*doc_, codes, TMixChange::Enable); break;
    case DisableMix: ChangeMixMode(*doc_, codes, TMixChange::Disable); break;
    case ToggleMix: ChangeMixMode(*doc_, codes, TMixChange::Toggle); break;
    // A single picture comes in, so only the first flagged character receives it, however many the
    // scope covers. The two file jobs pick their character the same way.
    case AddFromLogoClipboard: PasteFromLogoClipboard(FirstFlagged(scope)); break;
    case AddFromFile: AddPictureFromFile(FirstFlagged(scope)); break;
    case SendToLogoClipboard: {
        // One bracket spans the whole loop, so all the pictures are sent within a single clipboard
        // update. The braces of the case end it before the status is refreshed.
        TLogoClipboardUpdate update;
        for (int c = 0; c < kGridCodes; ++c)
            if (codes[size_t(c)])
                this->SendToLogoClipboard(c); // the member, not the job
        break;
    }
    case SaveToFile: SavePictureToFile(FirstFlagged(scope)); break;
    }
    UpdateStatus();
}

// ---- characters ----

void TfmFontEditor::DeleteSelected()
{
    TWaitCursor wait;
    DeleteChars(*doc_, ToSet(grid_->Selected()));
    UpdateStatus();
}

void TfmFontEditor::ToggleMarker() { DoLetterJob(TLetterScope::Selected, TLetterJob::ToggleMarker); }

void TfmFontEditor::ToggleMixModeOfSelection()
{
    // The key works in either format; the menu entry only where its test holds.
    ChangeMixMode(*doc_, ToSet(grid_->Selected()), TMixChange::Toggle);
    UpdateStatus();
}

void TfmFontEditor::ClearTargetFileName() { ClearTargetFileNames(*doc_, ToSet(grid_->Selected())); }

// Acts only when the current character has a picture and is the sole selected one. With the cursor
// on 65 and both 65 and 66 selected, nothing happens.
void TfmFontEditor::SetAsSampleChar()
{
    const int cur = grid_->CurrentChar();
    if (!grid_->CharHasPicture(cur) || grid_->SelectedCount() != 1 || !grid_->IsSelected(cur))
        return;
    SetSampleChar(*doc_, cur);
    UpdateStatus();
}

// Adapts a test on the code alone to the font-and-code form KeepOnlyChars takes. The wrapper holds
// keep by reference, so it must not be used after this call returns. The name is passed along to
// label the edit.
void TfmFontEditor::KeepOnly(const QString& name, const std::function<bool(int)>& keep)
{
    TWaitCursor wait;
    KeepOnlyChars(*doc_, name, [&keep](const TMachineFont&, int code) { return keep(code); });
    UpdateStatus();
}

void TfmFontEditor::InitializeToRGB()
{
    KeepOnly(QStringLiteral("Initialize to only RGB Chars"), [this](int c) { return IsRGBChar(*Font(), c); });
}

void TfmFontEditor::InitializeToMarked()
{
    // This test asks the grid, not the font, so the outcome depends on the markers set in this
    // window.
    KeepOnly(QStringLiteral("Initialize to only Marked Chars"), [this](int c) { return grid_->IsMarked(c); });
}

void TfmFontEditor::InitializeToSpecials()
{
    KeepOnly(QStringLiteral("Initialize to only Special Chars"), [this](int c) { return IsSpecialChar(*Font(), c); });
}

void TfmFontEditor::InitializeToBlank()
{
    InitializeToBlankFont(*doc_);
    UpdateStatus();
}

// ---- selection and markers ----

void TfmFontEditor::SelectAll()
{
    grid_->SelectAll();
    UpdateStatus();
}

// The gui:: prefix is needed here and in the similar calls below: inside the class the plain name
// finds the member, which hides the free function.
void TfmFontEditor::InvertSelection() { gui::InvertSelection(*grid_); }

void TfmFontEditor::SelectSpecialChars()
{
    if (gui::SelectSpecialChars(*grid_, *Font()))
        UpdateStatus();
}

void TfmFontEditor::CopySelection() { gui::CopySelection(*grid_); }

void TfmFontEditor::PasteSelection()
{
    gui::PasteSelection(*grid_);
    UpdateStatus();
}

void TfmFontEditor::InvertMarkers() { gui::InvertMarkers(*grid_); }
void TfmFontEditor::ClearAllMarkers() { gui::ClearAllMarkers(*grid_); }
void TfmFontEditor::CopyMarkers() { gui::CopyMarkers(*grid_); }
void TfmFontEditor::PasteMarkers() { gui::PasteMarkers(*grid_); }

// ---- the system clipboard ----

void TfmFontEditor::Copy()
{
    const int cur = CurrentChar();
    if (!grid_->CharHasPicture(cur))
        return;
    // The character's own file name goes along with the picture, which is what lets Paste Link
    // take it over later.
    if (const std::unique_ptr<TLogoLetter> picture = BuildCharPicture(cur))
        CopyCharPicture(*picture, Font()->FileNames[size_t(cur)]);
    // The system clipboard is shared by all editors, so the commands of every open window are
    // brought up to date, not just this one's.
    TFontEditors::Instance().UpdateAllActions();
}

void TfmFontEditor::Cut()
{
    const int cur = CurrentChar();
    if (!grid_->CharHasPicture(cur))
        return;
    // Copy has to come first, since it builds the picture from the font and the deletion takes
    // that picture away. The deletion is a separate edit named "Cut"; undoing it does not restore
    // the previous clipboard contents.
    Copy();
    DeleteChars(*doc_, OneCode(cur), QStringLiteral("Cut"));
}

void TfmFontEditor::Paste(bool link)
{
    const int cur = CurrentChar();
    if (cur < 0 || cur >= kGridCodes)
        return;
    QString error;
    // A failed paste without an error text passes silently; the user sees a warning only when
    // there is something to tell.
    if (!PasteCharPicture(*doc_, cur, QGuiApplication::clipboard()->mimeData(), link, error) && !error.isEmpty())
        QMessageBox::warning(this, QApplication::applicationDisplayName(), error);
}

// ---- the logo clipboard ----

void TfmFontEditor::PasteFromLogoClipboard(int code)
{
    if (code < 0 || code >= kGridCodes)
        return;
    PasteFromLogoClip(*doc_, code, LogoClipboard());
}

void TfmFontEditor::SendToLogoClipboard(int code)
{
    if (!grid_->CharHasPicture(code))
        return;
    if (const std::unique_ptr<TLogoLetter> picture = BuildCharPicture(code))
        SendToLogoClip(LogoClipboard(), *picture, TargetFileName(code).toStdString(), CharCaption(code).toStdString());
}

// ---- picture files ----

void TfmFontEditor::AddPictureFromFile(int code)
{
    if (code < 0 || code >= kGridCodes)
        return;
    std::unique_ptr<TLogo> picture;
    QString fileName;
    // Cancelling the dialog, or getting no picture from it, leaves the font as it was.
    if (!OpenPictureFile(this, picture, fileName) || !picture)
        return;
    SetCharPicture(*doc_, code, picture->Info(), picture->Pixels(), fileName.toStdString(),
                   QStringLiteral("Add Picture"));
}

void TfmFontEditor::SavePictureToFile(int code)
{
    if (!grid_->CharHasPicture(code))
        return;
    const std::unique_ptr<TLogoLetter> picture = BuildCharPicture(code);
    if (!picture)
        return;
    const QString own = QString::fromStdString(Font()->FileNames[size_t(code)]);
    // The dialog starts from the character's own file name, or from its clip name when it has
    // none.
    QString name = own.isEmpty() ? CharClipName(code) : own;
    // The target name is changed only after a successful save under a different name. Case is
    // ignored, so saving "a.tga" over "A.tga" makes no edit, while a character without an own name
    // takes the name just used.
    if (SavePictureFile(this, *picture, name) && !name.isEmpty() && name.compare(own, Qt::CaseInsensitive) != 0)
        SetTargetFileName(*doc_, code, name.toStdString());
    grid_->InvalidateChar(code);
    UpdateStatus();
}

void TfmFontEditor::MergeGraphics()
{
    std::unique_ptr<TMachineFont> other;
    QString fileName;
    const TSubPalette palette = CharPalette();
    // Besides a cancelled dialog, a font without any characters ends the command here, before the
    // document is touched.
    if (!OpenMachineFontDialog(this, other, QString(), fileName, 0, &palette) || !other || other->IsEmpty())
        return;
    // Declared outside the block so that the result outlives the wait cursor, which has to be gone
    // before a message box opens.
    TMergeResult merged;
    {
        TWaitCursor wait;
        merged = gui::MergeGraphics(*doc_, *other);
    }
    const QString title = QApplication::applicationDisplayName();
    // Min and Max are used only past this point, when at least one picture was merged.
    if (merged.Count == 0) {
        QMessageBox::warning(this, title, QStringLiteral("Font does not contain Graphics."));
        return;
    }
    grid_->RebuildGrid();
    grid_->GoToChar(merged.Min);
    grid_->RepaintAll();
    // The codes themselves shown as characters, not their key names.
    const QString min = QString(QChar(char16_t(merged.Min))), max = QString(QChar(char16_t(merged.Max)));
    // The range names the outermost codes and may have gaps: 20 pictures between 65 and 90 read as
    // 20 added from "A" to "Z", although that range spans 26 codes.
    if (merged.Count == 1)
        QMessageBox::information(this, title,
                                 QStringLiteral("One Picture added on char \"%1\" (ASCII %2)").arg(min).arg(merged.Min));
    else
        QMessageBox::information(this, title,
                                 QStringLiteral("%1 Pictures added in char range \"%2\" to \"%3\" (ASCII %4 to %5)")
                                     .arg(merged.Count)
                                     .arg(min, max)
                                     .arg(merged.Min)
                                     .arg(merged.Max));
}

void TfmFontEditor::SaveFontPictures()
{
    const TSubPalette palette = CharPalette();
    gui::SaveFontPictures(this, nullptr, Font(), &palette);
}

// ---- tools ----

void TfmFontEditor::EditFontName()
{
    // The names edited here belong to the iNFiNiT! format, so for a Lyric font the command does
    // nothing.
    if (doc_->Format() != ffInfinit)
        return;
    TFontNames names;
    if (gui::EditFontName(this, Font(), names.FileHeader, names.FontHeader, names.Effect))
        SetFontNames(*doc_, names);
    // The caption of a saved iNFiNiT! font contains the font header name, so it has to follow a
    // rename.
    UpdateCaption();
    UpdateStatus();
}

void TfmFontEditor::FixPictureRGB(int code)
{
    if (!grid_->CharHasPicture(code) || !Font()->HasRGBPicture(code))
        return;
    // Only a picture whose RGB values exceed its alpha goes on to the dialog; otherwise the user
    // is told and the font stays unchanged.
    if (!CharPictureIsBogus(*Font(), code)) {
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 QStringLiteral("The picture's RGB values do not exceed its alpha: nothing to fix."));
        return;
    }
    // The dialog works on a separate letter made from the character; the font itself changes only
    // through FixCharPicture, once the user has accepted.
    const std::unique_ptr<TLogoLetter> picture = Font()->CreateLetter(code, nullptr);
    // Raising the alpha is the choice the dialog starts with; the value held after it closes
    // decides which fix is applied.
    int fix = bfRaiseAlpha;
    if (picture && AskBogusFix(this, *picture, fix))
        FixCharPicture(*doc_, code, TBogusFix(fix));
}

} // namespace gs::gui
