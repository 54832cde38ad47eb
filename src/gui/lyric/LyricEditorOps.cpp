/*
 * Moves fonts between an editor and records in a Lyric database, and hooks these operations into
 * the table the font editors call. An open loads the record into a fresh font and only then hands
 * it to an editor. The saves all go through SaveFont, which writes the record and settles the
 * picture file names, while its callers update the editor's fields once it has returned without
 * throwing. The shared LyricSettings() supply the starting values. InstallLyricSupport fills the
 * table, so it has to run before the editors can use these operations.
 */
#include "lyric/LyricEditorOps.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <array>
#include <memory>

#include "LyricFonts.h"
#include "editor/CharGrid.h"
#include "editor/CharacterCommands.h"
#include "editor/EditorPalette.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "lyric/LyricDialogs.h"
#include "lyric/LyricProgramSettings.h"
#include "lyric/LyricSettings.h"

namespace gs::gui {

namespace {

// Qt keeps override cursors on a stack, so each set needs its own restore; the destructor does
// this even when the work throws.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The returned callback holds the bare owner pointer, so it must not be called after that widget
// is gone. On cancel it empties the folder as well as returning false.
TFolderPrompt FolderPrompt(QWidget* owner)
{
    return [owner](std::string& folder) {
        const QString chosen = QFileDialog::getExistingDirectory(owner, "Select Pictures Folder", QString(),
                                                                 QFileDialog::DontUseNativeDialog);
        folder = chosen.toStdString();
        return !chosen.isEmpty();
    };
}

// Turns the editor's zero-based color index into a number from 1 to 8, with 1 for anything
// outside: index 0 gives 1, index 7 gives 8, while -1 (0 after the addition) and 8 (9 after it)
// both give 1.
int ColorNumber(const TfmFontEditor& editor)
{
    const int n = editor.ColorIndex() + 1;
    return n >= 1 && n <= 8 ? n : 1;
}

// How a save treats the target file names of the editor's font.
enum class TSaveNames {
    Keep,      // a copy: the editor's font stays as it was
    Follow,    // the names of the picture files written become the characters' target file names
    CopyAnew,  // as Follow, but saved as if no character had a target file name ("Copy Graphics"),
               // so that every picture is written anew into the pictures folder
};

// The save itself; the editor's fields are left to the callers. The names a save gives the
// characters reach the font through the editor's edit path, so that undo knows them: undo past
// the save must not bring back names of another record's picture files unnoticed.
void SaveFont(TfmFontEditor& editor, const QString& connection, bool mayPrompt, bool saveOnlyRGB, int compression,
              int extAttributes, int format, std::string& folder, int& recordNumber, const std::string& formatString,
              TSaveNames names)
{
    // The request takes only the address of this local, so the palette has to live until
    // SaveToLyric has returned.
    const TSubPalette palette = EditorSubPalette(ColorNumber(editor));
    TLyricSaveRequest request;
    request.MayPrompt = mayPrompt;
    request.Prompt = FolderPrompt(&editor);
    request.Palette = &palette;
    request.SaveOnlyRGB = saveOnlyRGB;
    request.Compression = compression;
    request.ExtAttributes = extAttributes;
    request.PictureFormat = format;
    request.FolderFormatString = formatString;
    // The save reads the names from the font and writes the new ones into it: it gets the names
    // for the length of the save only, and the font has its own back before anything else runs.
    TMachineFont& font = *editor.Font();
    const TTargetFileNames before = font.FileNames;
    if (names == TSaveNames::CopyAnew)
        for (auto& name : font.FileNames)
            name.clear();
    try {
        // Declared inside the try block, so the normal cursor is back before the catch runs and
        // before a caller shows its error message.
        Hourglass wait;
        SaveToLyric(font, WithSessionPassword(connection).toStdString(), request, folder, recordNumber);
    } catch (...) {
        // A save that fails part way may have cleared or replaced names, so the old ones go back
        // before the caller sees the exception.
        font.FileNames = before;
        throw;
    }
    // The order matters: the new names are copied out first, then the font gets its old ones back,
    // so that SetTargetFileNames starts from the state before the save and undo can return to it.
    // Callers set Modified to false after this function, so the flag ends up false whatever this
    // edit does to it.
    const TTargetFileNames written = font.FileNames;
    font.FileNames = before;
    if (names != TSaveNames::Keep)
        SetTargetFileNames(*editor.Document(), written, QStringLiteral("Lyric Picture File Names"));
}

} // namespace

bool ChooseLyricRecord(QString& connection, int& recordNumber)
{
    // A copy, not a reference: it has to keep the values from before the dialog so that an
    // accepted choice of record leaves the shared settings as they were.
    const TLyricSettings before = LyricSettings();
    const bool ok = OpenLyricFontDialog(nullptr, connection, recordNumber);
    if (ok)
        LyricSettings().Assign(before);
    return ok;
}

// Loads into a separate font, so a failing load throws while the editor still has its old font and
// fields. A null editor means that a new one is created, and the one used is returned.
TfmFontEditor* OpenLyric(TfmFontEditor* editor, const QString& connection, int recordNumber,
                         const QString& picturesFolder, bool visible)
{
    const TLyricSettings settings = LyricSettings();
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(1000);
    struct Finally {
        // A reference to the pointer, so that the destructor also sees an editor created further
        // down. If the load throws, a given editor is still refreshed and shown, while a null one
        // is skipped.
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
        Hourglass wait;
        int count = 0;
        LoadFromLyric(*font, WithSessionPassword(connection).toStdString(), recordNumber, count);
    }
    if (editor)
        editor->ReplaceFont(std::move(font));
    else
        editor = CreateEditor(std::move(font));
    // From here on the load has succeeded. The fields tie the editor to the record, so that a
    // later save to the same target finds its connection, number and picture options here.
    editor->SetFileFormat(ffLyric);
    editor->Saved = true;
    editor->LyricRecordKnown = true;
    editor->Modified = false;
    editor->ADO_ConnectionString = connection;
    RememberLyricConnection(connection);
    editor->ADO_RecNo = recordNumber;
    editor->Pictures_FolderName = picturesFolder;
    editor->Pictures_FileFormat = settings.Pictures_FileFormat();
    editor->Pictures_Compression = settings.Pictures_Compression();
    editor->Pictures_ExtAttributes = settings.Pictures_ExtAttributes();
    editor->Save_Only_RGBChars = settings.Save_Only_RGBChars();
    return editor;
}

// The dialog works on local copies, so cancelling changes neither the editor nor the shared
// settings. Returns true once the record has been written.
bool SaveAsLyricInteractive(TfmFontEditor& editor)
{
    TLyricSettings settings = LyricSettings();
    QString connection = editor.ADO_ConnectionString;
    int record = editor.ADO_RecNo;
    QString folder;
    bool copyGraphics = false;
    if (!SaveLyricFontDialog(&editor, settings, connection, folder, copyGraphics, true, editor.ADO_RecNo < 0, record))
        return false;
    // Decided before the save, which takes the record number by reference and may change it. With
    // record -1 and the graphics option set the pictures are written anew; with record 12 the
    // option has no effect.
    const bool copyAnew = record < 0 && copyGraphics;
    bool ok = false;
    try {
        std::string picturesFolder = folder.toStdString();
        // Asking for a pictures folder is allowed only while the editor has no known Lyric record.
        SaveFont(editor, connection, !editor.LyricRecordKnown, settings.Save_Only_RGBChars(),
                 settings.Pictures_Compression(), settings.Pictures_ExtAttributes(), settings.Pictures_FileFormat(),
                 picturesFolder, record, settings.PicturesFolder_FormatString(),
                 copyAnew ? TSaveNames::CopyAnew : TSaveNames::Follow);
        // Set straight after the save, so the result stays true even if one of the following steps
        // throws.
        ok = true;
        editor.LyricRecordKnown = true;
        LyricSettings().Assign(settings);
        editor.ADO_ConnectionString = connection;
        RememberLyricConnection(connection);
        editor.ADO_RecNo = record;
        editor.Pictures_FolderName = QString::fromStdString(picturesFolder);
        editor.Pictures_FileFormat = settings.Pictures_FileFormat();
        editor.Pictures_Compression = settings.Pictures_Compression();
        editor.Pictures_ExtAttributes = settings.Pictures_ExtAttributes();
        editor.Save_Only_RGBChars = settings.Save_Only_RGBChars();
        editor.Saved = true;
        editor.Modified = false;
        editor.SetFileFormat(ffLyric);
    } catch (const std::exception& e) {
        QMessageBox::critical(&editor, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
    }
    editor.UpdateCaption();
    return ok;
}

// Saves without a dialog and returns true or throws. After a throw the editor's fields and
// picturesFolder are unchanged, and the repaint still happens. On success picturesFolder receives
// the folder the save ended up with.
bool SaveAsLyric(TfmFontEditor& editor, const QString& connection, int& recordNumber, QString& picturesFolder,
                 int format, int compression, int extAttributes, bool saveOnlyRGB)
{
    struct Repaint {
        TfmFontEditor& e;
        ~Repaint() { e.Grid()->RepaintAll(); }
    } repaint{editor};
    std::string folder = picturesFolder.toStdString();
    SaveFont(editor, connection, !editor.LyricRecordKnown, saveOnlyRGB, compression, extAttributes, format, folder,
             recordNumber, LyricSettings().PicturesFolder_FormatString(), TSaveNames::Follow);
    picturesFolder = QString::fromStdString(folder);
    editor.Saved = true;
    editor.LyricRecordKnown = true;
    editor.Modified = false;
    editor.SetFileFormat(ffLyric);
    editor.ADO_ConnectionString = connection;
    editor.ADO_RecNo = recordNumber;
    editor.Pictures_FolderName = picturesFolder;
    editor.Pictures_FileFormat = format;
    editor.Pictures_Compression = compression;
    editor.Pictures_ExtAttributes = extAttributes;
    editor.Save_Only_RGBChars = saveOnlyRGB;
    editor.UpdateCaption();
    return true;
}

// Leaves the editor's record, options and Modified flag alone, since the editor goes on working on
// its own font. The save may not ask for a folder here, and only the record number is passed back
// to the caller.
bool SaveCopyAsLyric(TfmFontEditor& editor, const QString& connection, int& recordNumber,
                     const QString& picturesFolder, int format, int compression, int extAttributes, bool saveOnlyRGB)
{
    struct Repaint {
        TfmFontEditor& e;
        ~Repaint() { e.Grid()->RepaintAll(); }
    } repaint{editor};
    std::string folder = picturesFolder.toStdString();
    SaveFont(editor, connection, false, saveOnlyRGB, compression, extAttributes, format, folder, recordNumber,
             LyricSettings().PicturesFolder_FormatString(), TSaveNames::Keep);
    return true;
}

void EditLyricSettings(TfmFontEditor& editor)
{
    // The dialog starts from the shared settings overlaid with this editor's four picture options,
    // and its result is compared with that mixture. If the editor has compression 5 and the shared
    // settings 2, accepting without a change leaves both as they are.
    TLyricSettings first = LyricSettings();
    first.BeginUpdate();
    first.SetPictures_FileFormat(editor.Pictures_FileFormat);
    first.SetPictures_Compression(editor.Pictures_Compression);
    first.SetPictures_ExtAttributes(editor.Pictures_ExtAttributes);
    first.SetSave_Only_RGBChars(editor.Save_Only_RGBChars);
    first.EndUpdate();
    TLyricSettings second = first;
    if (!LyricSettingsDialog(&editor, second) || second.Equals(first))
        return;
    TLyricSettings& shared = LyricSettings();
    shared.Assign(second);
    editor.Pictures_FileFormat = shared.Pictures_FileFormat();
    editor.Pictures_Compression = shared.Pictures_Compression();
    editor.Pictures_ExtAttributes = shared.Pictures_ExtAttributes();
    editor.Save_Only_RGBChars = shared.Save_Only_RGBChars();
    editor.UpdateCaption();
    editor.UpdateStatus();
}

void InstallLyricSupport()
{
    LoadRememberedLyricConnection();
    TLyricFileOps& ops = TFontEditors::Instance().LyricOps();
    ops.SaveAs = [](TfmFontEditor& editor) { return SaveAsLyricInteractive(editor); };
    ops.SaveToTarget = [](TfmFontEditor& editor) {
        // Local copies, because SaveAsLyric takes both by reference; the editor's own fields
        // change only after the save has succeeded.
        int record = editor.ADO_RecNo;
        QString folder = editor.Pictures_FolderName;
        return SaveAsLyric(editor, editor.ADO_ConnectionString, record, folder, editor.Pictures_FileFormat,
                           editor.Pictures_Compression, editor.Pictures_ExtAttributes, editor.Save_Only_RGBChars);
    };
    ops.ChooseAndOpen = [](TfmFontEditor& source, TfmFontEditor* target) {
        // The dialog starts from the editor's own database and record, also when the font goes
        // to a new editor.
        QString connection = source.ADO_ConnectionString;
        int record = source.ADO_RecNo;
        if (connection.isEmpty())
            connection = LastLyricConnectionString();
        if (!ChooseLyricRecord(connection, record))
            return false;
        try {
            // A null target opens the font in a new editor. The pictures folder starts empty, and
            // errors are shown over the source editor because there may be no target.
            OpenLyric(target, connection, record, QString(), true);
        } catch (const std::exception& e) {
            QMessageBox::critical(&source, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
            return false;
        }
        return true;
    };
}

} // namespace gs::gui
