/*
 * Joins the font editors to the Lyric database: it opens records into editors and saves fonts as
 * records. InstallLyricSupport hands the editor list a set of callbacks, which run the dialogs and
 * then call OpenLyric or one of the document's saves. A save gets its database work as a writer
 * built by WriterFor, so the document itself needs no dialog, colour or password. Passwords are
 * added to the connection string at the moment of reading or writing. The connection is remembered
 * after a successful open or interactive save.
 */
#include "features/lyric/LyricEditorOps.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "editor/CharGrid.h"
#include "editor/EditorFeatures.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/lyric/LyricDialogs.h"
#include "features/lyric/LyricProgramSettings.h"
#include "fonts/MachineFont.h"
#include "lyric/LyricSettings.h"
#include "LyricFonts.h"
#include "shell/WaitCursor.h"
#include "widgets/EditorPalette.h"

namespace gs::gui {

namespace {

// Returns a callback that asks for a folder. It keeps the owner pointer, so the owner must outlive
// it. On Cancel the folder passed in is overwritten with an empty string and the answer is false.
TFolderPrompt FolderPrompt(QWidget* owner)
{
    return [owner](std::string& folder) {
        const QString chosen = QFileDialog::getExistingDirectory(owner, "Select Pictures Folder", QString(),
                                                                 QFileDialog::DontUseNativeDialog);
        folder = chosen.toStdString();
        return !chosen.isEmpty();
    };
}

// Turns the editor's colour index, counted from 0, into a number from 1 to 8; anything outside
// falls back to 1. Index 0 gives 1 and 7 gives 8, while 8 and -1 both give 1.
int ColorNumber(const TfmFontEditor& editor)
{
    const int n = editor.ColorIndex() + 1;
    return n >= 1 && n <= 8 ? n : 1;
}

// What the editor's document needs to write a Lyric record: the pictures in the editor's colour
// number, the folder asked for in a dialog over the editor, the password of this run.
TLyricWriter WriterFor(TfmFontEditor& editor, const std::string& folderFormatString)
{
    // The editor is held by reference and must outlive the writer; the format string is copied.
    // Colour and target are read when the writer runs, not when it is made.
    return [&editor, folderFormatString](TMachineFont& font, TFontTarget& target, bool mayPrompt) {
        const TSubPalette palette = EditorSubPalette(ColorNumber(editor));
        TLyricSaveRequest request;
        request.MayPrompt = mayPrompt;
        request.Prompt = FolderPrompt(&editor);
        // The request points to the local palette, so it must not be kept beyond this call.
        request.Palette = &palette;
        request.SaveOnlyRGB = target.Pictures.SaveOnlyRGB;
        request.Compression = target.Pictures.Compression;
        request.ExtAttributes = target.Pictures.ExtAttributes;
        request.PictureFormat = target.Pictures.Format;
        request.FolderFormatString = folderFormatString;
        std::string folder = target.PicturesFolder.toStdString();
        TWaitCursor wait;
        // The folder goes in as a local variable and is copied back into the target afterwards, so
        // a folder settled during the save becomes the target's. If the save throws, the target's
        // folder stays as it was.
        SaveToLyric(font, WithSessionPassword(target.Connection).toStdString(), request, folder, target.RecordNumber);
        target.PicturesFolder = QString::fromStdString(folder);
    };
}

// The values are matched by position, so their order has to follow the members of
// TPicturesOptions.
TPicturesOptions PicturesOptionsOf(const TLyricSettings& settings)
{
    return {settings.Pictures_FileFormat(), settings.Pictures_Compression(), settings.Pictures_ExtAttributes(),
            settings.Save_Only_RGBChars()};
}

} // namespace

// Starts from a copy of the document's present target, so whatever is not replaced here carries
// over; the document itself is not changed.
TFontTarget LyricTarget(const TfmFontEditor& editor, const QString& connection, int recordNumber,
                        const QString& picturesFolder, const TPicturesOptions& options)
{
    TFontTarget target = editor.Document()->Target();
    target.Connection = connection;
    target.RecordNumber = recordNumber;
    target.PicturesFolder = picturesFolder;
    target.Pictures = options;
    return target;
}

// The dialog can change the shared settings while a record is being picked. They are copied first
// and put back after OK, so that choosing a record has no lasting effect on them.
bool ChooseLyricRecord(QString& connection, int& recordNumber)
{
    const TLyricSettings before = LyricSettings();
    const bool ok = OpenLyricFontDialog(nullptr, connection, recordNumber);
    if (ok)
        LyricSettings().Assign(before);
    return ok;
}

// Reads the record into a separate font and hands it to the document only when complete, so a
// failed read leaves the editor's present font in place. With no editor given, one is created only
// after the read succeeded, so a failure leaves no empty window behind.
TfmFontEditor* OpenLyric(TfmFontEditor* editor, const QString& connection, int recordNumber,
                         const QString& picturesFolder, bool visible)
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(1000);
    // Also when the read fails: an editor given stays shown as it was asked to be.
    struct Finally {
        // A reference, so the destructor also sees an editor created further down. It is still
        // null when the read for a new editor fails, and then there is nothing to refresh.
        TfmFontEditor*& editor;
        bool visible;
        ~Finally()
        {
            if (!editor)
                return;
            editor->Grid()->RebuildGrid();
            editor->UpdateCaption();
            if (visible)
                editor->show();
        }
    } finally{editor, visible};
    {
        // The inner block ends the wait cursor before an editor is created or shown.
        TWaitCursor wait;
        int count = 0;
        LoadFromLyric(*font, WithSessionPassword(connection).toStdString(), recordNumber, count);
    }
    if (!editor)
        editor = CreateEditor();
    // The connection goes into the target as given, without an added password; the writer looks
    // the password up again at each save.
    TFontTarget target = LyricTarget(*editor, connection, recordNumber, picturesFolder, CurrentPicturesOptions());
    target.Format = ffLyric;
    target.Saved = true;
    target.RecordKnown = true;
    editor->Document()->Open(std::move(font), target);
    // Reached only after a successful open, so a string that failed does not replace the
    // remembered one.
    RememberLyricConnection(connection);
    return editor;
}

// The dialog works on a copy of the shared settings, which is assigned back only after the save
// succeeded. Cancelling or failing therefore leaves the shared settings and the remembered
// connection alone.
bool SaveAsLyricInteractive(TfmFontEditor& editor)
{
    TFontDocument& doc = *editor.Document();
    TLyricSettings settings = LyricSettings();
    QString connection = doc.Target().Connection;
    int record = doc.Target().RecordNumber;
    QString folder;
    bool copyGraphics = false;
    if (!SaveLyricFontDialog(&editor, settings, connection, folder, copyGraphics, true, record < 0, record))
        return false;
    // Graphics are copied anew only for a new record: with record 12 the check box has no effect,
    // with -1 it decides.
    const bool copyAnew = record < 0 && copyGraphics;
    try {
        // Options and format string come from the edited copy, because the shared settings do not
        // have the user's changes yet.
        doc.SaveAsLyric(LyricTarget(editor, connection, record, folder, PicturesOptionsOf(settings)),
                        WriterFor(editor, settings.PicturesFolder_FormatString()), copyAnew);
    } catch (const std::exception& e) {
        QMessageBox::critical(&editor, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
        return false;
    }
    LyricSettings().Assign(settings);
    RememberLyricConnection(connection);
    return true;
}

void SaveAsLyric(TfmFontEditor& editor, const TFontTarget& target)
{
    editor.Document()->SaveAsLyric(target, WriterFor(editor, LyricSettings().PicturesFolder_FormatString()));
}

int SaveCopyAsLyric(TfmFontEditor& editor, const TFontTarget& target)
{
    return editor.Document()->SaveCopyAsLyric(target, WriterFor(editor, LyricSettings().PicturesFolder_FormatString()));
}

// Shows the shared settings with this editor's own picture options laid over them. The result is
// compared with that mixture, not with the shared settings, so pressing OK without a change does
// not push the editor's options into the shared settings.
void EditLyricSettings(TfmFontEditor& editor)
{
    const TPicturesOptions own = editor.Document()->Target().Pictures;
    TLyricSettings first = LyricSettings();
    first.BeginUpdate();
    first.SetPictures_FileFormat(own.Format);
    first.SetPictures_Compression(own.Compression);
    first.SetPictures_ExtAttributes(own.ExtAttributes);
    first.SetSave_Only_RGBChars(own.SaveOnlyRGB);
    first.EndUpdate();
    TLyricSettings second = first;
    if (!LyricSettingsDialog(&editor, second) || second.Equals(first))
        return;
    LyricSettings().Assign(second);
    // Must follow the Assign, so that the document receives the newly chosen options.
    editor.Document()->SetPicturesOptions(CurrentPicturesOptions());
    // Target file names shown follow the shared picture format.
    editor.UpdateCaption();
    editor.UpdateStatus();
}

void InstallLyricSupport()
{
    LoadRememberedLyricConnection();
    TLyricFileOps& ops = TFontEditors::Instance().LyricOps();
    ops.SaveAs = [](TfmFontEditor& editor) { return SaveAsLyricInteractive(editor); };
    ops.SaveToTarget = [](TfmFontEditor& editor) {
        editor.Document()->Save(WriterFor(editor, LyricSettings().PicturesFolder_FormatString()));
    };
    // The source editor supplies the starting values and the parent for errors; the font goes to
    // the target, or to a new editor when that is null. False means cancelled or failed, and a
    // failure has already been shown.
    ops.ChooseAndOpen = [](TfmFontEditor& source, TfmFontEditor* target) {
        // The dialog starts from the editor's own database and record, also when the font goes
        // to a new editor.
        QString connection = source.Document()->Target().Connection;
        int record = source.Document()->Target().RecordNumber;
        if (connection.isEmpty())
            connection = LastLyricConnectionString();
        if (!ChooseLyricRecord(connection, record))
            return false;
        try {
            OpenLyric(target, connection, record, QString(), true);
        } catch (const std::exception& e) {
            QMessageBox::critical(&source, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
            return false;
        }
        return true;
    };
}

void RegisterLyricCommands()
{
    RegisterFeatureCommand({QStringLiteral("cm_EditLyricSettings"), {}, {}, emOwnPlace, &EditLyricSettings});
}

} // namespace gs::gui
