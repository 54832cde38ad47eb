// The editor's file commands: open, save, save as, the close decision, and closing many editors.
#include "editor/FontEditor.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "editor/SaveFontAsDialog.h"
#include "fonts/FontPreload.h"
#include "fonts/MachineFont.h"
#include "shell/CommandRunner.h"
#include "shell/WaitCursor.h"
#include "widgets/OpenMFontDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <utility>

namespace gs::gui {

// Opens a font file, or a new font numbered 1000 for an empty name, in the given editor or in a
// new one when editor is null. The font is read completely before an editor is created or changed,
// so a failed read leaves an open font alone and no stray window behind.
TfmFontEditor* TFontEditors::OpenInfinit(TfmFontEditor* editor, const QString& fileName, bool visible)
{
    // The font named on the command line may already have been read while the program started.
    std::unique_ptr<TMachineFont> font = fileName.isEmpty() ? nullptr : TakePreloadedFont(fileName.toStdString());
    if (!font) {
        font = std::make_unique<TMachineFont>();
        if (!fileName.isEmpty()) {
            TWaitCursor wait;
            TFileStream stream(fileName.toStdString(), FileMode::OpenRead);
            font->LoadFromStream(stream);
        } else {
            font->NewFont(1000);
        }
    }
    if (!editor)
        editor = CreateEditor();
    // Starts from a copy of the current target, so fields not set here, such as the picture
    // options, carry over to the new font.
    TFontTarget target = editor->Document()->Target();
    target.Format = ffInfinit;
    target.Saved = !fileName.isEmpty();
    target.FileName = fileName;
    editor->Document()->Open(std::move(font), target);
    // The destructor shows the window on leaving the function: after the caption and grid are up
    // to date, but also when one of those two steps throws.
    struct Show {
        TfmFontEditor* editor;
        bool visible;
        ~Show()
        {
            if (visible)
                editor->show();
        }
    } show{editor, visible};
    editor->UpdateCaption();
    editor->Grid()->RebuildGrid();
    return editor;
}

void TFontEditors::CloseAll()
{
    // An editor leaves the list as soon as it closes and is deleted only later, from the event
    // loop: so the editor whose command runs this stays alive until the command is over.
    while (TfmFontEditor* first = Items(0)) {
        // A refused close stops the loop and leaves the remaining editors open. The count is
        // compared too, because an editor that stayed in the list would come back as Items(0) and
        // the loop would never end.
        const int count = Count();
        if (!first->close() || Count() == count)
            break;
    }
}

void TFontEditors::CloseAllUnmodified()
{
    // Works on a copy, since each close takes an editor out of editors_ and would upset a loop
    // over it. The QPointers turn null if an editor is destroyed in the meantime.
    const std::vector<QPointer<TfmFontEditor>> editors(editors_.begin(), editors_.end());
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        if (*it && !(*it)->Document()->IsModified())
            (*it)->close();
}

// Answers No without asking when nothing is modified, so callers can simply go on unless the reply
// is Cancel or Yes.
int TfmFontEditor::AskSaveChanges()
{
    if (!doc_->IsModified())
        return QMessageBox::No;
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("Save changes to %1?").arg(DisplayName()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec();
}

// Saves to the known target, or passes to SaveAs when there is none. A write that fails throws, so
// callers must handle exceptions as well as a false result.
bool TfmFontEditor::Save()
{
    const TFontTarget& target = doc_->Target();
    if (!target.Saved)
        return SaveAs(target.Format);
    if (target.Format == ffInfinit) {
        // The empty writer is never called: for this format the document goes straight to
        // SaveAsInfinit.
        doc_->Save({});
        return true;
    }
    // A failed Lyric save clears RecordKnown in the document, so the next save comes through here
    // and asks for a record instead of writing blindly.
    if (target.RecordNumber < 0 || !target.RecordKnown)
        return SaveAs(ffLyric);
    auto& ops = TFontEditors::Instance().LyricOps();
    if (!ops.SaveToTarget)
        return TFontEditors::LyricNotAvailable(this);
    ops.SaveToTarget(*this);
    return true;
}

bool TfmFontEditor::SaveAs(int format)
{
    if (format == ffLyric) {
        auto& ops = TFontEditors::Instance().LyricOps();
        if (!ops.SaveAs)
            return TFontEditors::LyricNotAvailable(this);
        return ops.SaveAs(*this);
    }
    const TFontTarget& target = doc_->Target();
    // Only a saved font suggests its present file name; an untitled one starts the dialog with an
    // empty name.
    QString name = target.Saved ? target.FileName : QString();
    if (!AskMachineFontSaveName(this, name))
        return false;
    doc_->SaveAsInfinit(name);
    // Reached only after a successful write, since SaveAsInfinit throws otherwise; a failed save
    // does not change the remembered folder.
    SetLastMachineFontDir(QFileInfo(name).absolutePath());
    return true;
}

// True for an untitled font without changes, which the open commands may replace without losing
// work.
bool TfmFontEditor::IsEmptyUntitled() const { return !doc_->IsModified() && !doc_->IsSaved(); }

void TfmFontEditor::CloseWithMode(int mode)
{
    // Holds for one close decision only: CloseQuery sets it back to -1.
    CloseMode = mode;
    // The caller (automation) reports a failed save itself: the close decision hands it over.
    raiseCloseErrors_ = true;
    closeError_ = nullptr;
    close();
    raiseCloseErrors_ = false;
    // The stored error is cleared as it is thrown, so it cannot surface again after a later close.
    if (closeError_)
        std::rethrow_exception(std::exchange(closeError_, nullptr));
}

// Decides whether the editor may close. Mode 0 closes without asking or saving; mode 1 saves a
// modified font that has a target, without asking first; other values, including the usual -1, ask
// when the font is modified. A cancelled or failed save keeps the editor open.
bool TfmFontEditor::CloseQuery()
{
    bool answer = true;
    try {
        if (CloseMode == 1) {
            if (doc_->IsModified() && doc_->IsSaved())
                answer = Save();
        } else if (CloseMode != 0 && doc_->IsModified()) {
            const int reply = AskSaveChanges();
            if (reply == QMessageBox::Cancel)
                answer = false;
            else if (reply == QMessageBox::Yes)
                answer = Save();
        }
    } catch (const EAbort&) {
        // An abort counts as a cancel: the editor stays open and no message appears.
        answer = false;
    } catch (const std::exception& e) {
        answer = false;
        if (raiseCloseErrors_)
            closeError_ = std::current_exception();
        else
            ReportFailure(this, e.what());
    }
    CloseMode = -1;
    return answer;
}

void TfmFontEditor::closeEvent(QCloseEvent* event)
{
    // Closed from the window frame (Alt+F4): as File -> Close, which only hides an editor an
    // automation client holds.
    if (event->spontaneous() && HideDepth >= 0 && HeldByAutomation(this)) {
        // CloseFont calls close() again, but that event is not spontaneous, so it passes this
        // branch and reaches the close decision below.
        event->ignore();
        CloseFont();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // A negative depth means CloseFont is closing an editor that automation holds. The save
    // question has been answered by now, so the window hides, and ignoring the event keeps the
    // editor in the list.
    if (HideDepth < 0) {
        hide();
        event->ignore();
        return;
    }
    // Leaves the list at once, so that loops over the editors see the close.
    TFontEditors::Instance().Remove(this);
    event->accept();
}

void TfmFontEditor::CloseFont()
{
    // An editor an automation client holds is hidden, not destroyed: the client goes on with it.
    if (!HeldByAutomation(this)) {
        close();
        return;
    }
    // The close may run a message box with its own event loop, so the editor is checked for being
    // alive before HideDepth is restored.
    QPointer<TfmFontEditor> self(this);
    --HideDepth;
    close();
    if (self)
        ++HideDepth;
}

// Ctrl, or an untouched untitled font, opens into this window; otherwise the font here stays and
// the chosen one gets another editor.
void TfmFontEditor::OpenFont(bool ctrlHeld)
{
    const bool lyric = doc_->Format() == ffLyric;
    if (IsEmptyUntitled() || ctrlHeld) {
        if (lyric)
            OpenLyricHere();
        else
            OpenInfinitHere();
    } else if (lyric) {
        OpenLyricCommand();
    } else {
        OpenInfinitCommand();
    }
}

void TfmFontEditor::OpenInfinitCommand()
{
    // Null makes OpenInfinit create a new editor.
    TfmFontEditor* target = IsEmptyUntitled() ? this : nullptr;
    QString name = doc_->Target().FileName;
    if (TFontEditors::Instance().ChooseInfinitFile(name))
        TFontEditors::Instance().OpenInfinit(target, name, true);
}

void TfmFontEditor::OpenInfinitHere()
{
    const int reply = AskSaveChanges();
    if (reply == QMessageBox::Cancel)
        return;
    // Save answers false when the user cancels its dialog; going on would replace the font with
    // its changes unsaved.
    if (reply == QMessageBox::Yes && !Save())
        return;
    QString name;
    if (TFontEditors::Instance().ChooseInfinitFile(name))
        TFontEditors::Instance().OpenInfinit(this, name, true);
}

void TfmFontEditor::OpenLyricCommand()
{
    auto& ops = TFontEditors::Instance().LyricOps();
    if (!ops.ChooseAndOpen) {
        TFontEditors::LyricNotAvailable(this);
        return;
    }
    ops.ChooseAndOpen(*this, IsEmptyUntitled() ? this : nullptr);
}

void TfmFontEditor::OpenLyricHere()
{
    // Checked before the save question, so that nobody is asked to save for an open that cannot
    // happen.
    auto& ops = TFontEditors::Instance().LyricOps();
    if (!ops.ChooseAndOpen) {
        TFontEditors::LyricNotAvailable(this);
        return;
    }
    const int reply = AskSaveChanges();
    if (reply == QMessageBox::Cancel)
        return;
    if (reply == QMessageBox::Yes && !Save())
        return;
    // The second argument is the editor to open into, here this one whatever it holds.
    ops.ChooseAndOpen(*this, this);
}

} // namespace gs::gui
