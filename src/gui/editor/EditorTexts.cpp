// Texts and pictures the editor derives from its state: target file names, clip names, captions,
// the status bar's short forms and the character as a picture in the editor's colours.
#include "editor/FontEditor.h"

#include "base/Exceptions.h"
#include "editor/CharacterCommands.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/LyricSettings.h"
#include "lyric/PictureNaming.h"
#include "render/CharKeyNames.h"
#include "widgets/EditorPalette.h"

#include <QFileInfo>
#include <QLocale>

namespace gs::gui {

// Keeps the end of the path, where the file name is: 60 characters pass unchanged, while 61 or
// more become three dots plus the last 57, again 60 in all.
QString ShortenPath(const QString& path)
{
    if (path.size() >= 61)
        return QStringLiteral("...") + path.right(57);
    return path;
}

QString SizeKBText(int64_t bytes)
{
    // Rounds up, so a single byte already counts as 1 KB.
    const int64_t k = (bytes + 1023) / 1024;
    if (k < 1000)
        return QString::asprintf(" %d KB", int(k));
    // Splits off the last three digits and pads them with zeros: 1234567 bytes are 1206 KB, shown
    // as 1, the locale's separator and 206 KB. Larger sizes still get just this one separator.
    return QString::asprintf(" %d", int(k / 1000)) + QLocale().groupSeparator() +
           QString::asprintf("%.3d KB", int(k % 1000));
}

QString TfmFontEditor::TargetFileName(int code) const
{
    if (!Font() || code < 0 || code >= kFontCodes)
        return {};
    // A name the font already carries for the character wins over one built from the settings.
    const std::string& own = Font()->FileNames[size_t(code)];
    if (!own.empty())
        return QString::fromStdString(own);
    try {
        static const char* const extensions[] = {"chy", "tga", "bmp", "jpg", "psd", "tif"};
        const int format = LyricSettings().Pictures_FileFormat();
        if (format < 0 || format > 5)
            throw Exception(Format("%s: %d", "Cannot save in requested Graphic File Format", format));
        const TFontTarget& target = doc_->Target();
        QString folder = target.PicturesFolder;
        if (folder.isEmpty())
            folder = QString::fromStdString(PicturesFolderName(LyricSettings().PicturesFolder_FormatString(),
                                                               target.RecordNumber, target.Connection.toStdString()));
        // The file is named after the character code in three digits: code 65 with format 1 gives
        // 065.tga in the folder.
        return QString::asprintf("%s/%.3d.%s", folder.toUtf8().constData(), code, extensions[format]);
    } catch (const std::exception&) {
        return {};
    }
}

QString TfmFontEditor::CharClipName(int code) const { return CharClipNameFor(doc_->Target().FileName, code); }

// Uses the file name without its folder and last extension: title.fnt with code 65 gives
// Ftitle_A065. Without a file name only the code is left, as Asc065.
QString CharClipNameFor(const QString& fontFile, int code)
{
    const QString name = QFileInfo(fontFile).fileName();
    if (name.isEmpty())
        return QString::asprintf("Asc%.3d", code);
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return QString::asprintf("F%s_A%.3d", name.toUtf8().constData(), code);
    if (dot == 0) {
        // The name is nothing but an extension. A numeric one is padded to four digits, so .7
        // gives F0007_A065; other text falls back to Asc065.
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        if (ok)
            return QString::asprintf("F%.4d_A%.3d", number, code);
        return QString::asprintf("Asc%.3d", code);
    }
    return QString::asprintf("F%s_A%.3d", name.left(dot).toUtf8().constData(), code);
}

QString TfmFontEditor::CharCaption(int code) const
{
    // The range test must come first, so that the font is asked only about codes below
    // kMachineFontChars.
    if (code < 0 || code >= kMachineFontChars || !CharHasData(*Font(), code))
        return {};
    const TCharDirEntry e = Font()->GetCharInfo(code);
    const QString name = CharDisplayName(code);
    if (name.isEmpty())
        return QString::asprintf("%d x %d", e.Width, e.Height);
    return QStringLiteral("Letter= %1   Size= %2 x %3").arg(name).arg(e.Width).arg(e.Height);
}

// colorIndex_ counts from 0, colour numbers from 1.
TSubPalette TfmFontEditor::CharPalette() const { return EditorSubPalette(colorIndex_ + 1); }

// Returns null when the grid has no picture for the code or the font makes no letter of it, so
// callers must check. The caller owns the letter.
std::unique_ptr<TLogoLetter> TfmFontEditor::BuildCharPicture(int code) const
{
    if (!grid_->CharHasPicture(code))
        return nullptr;
    const TSubPalette palette = CharPalette();
    std::unique_ptr<TLogoLetter> letter = Font()->CreateLetter(code, &palette);
    if (!letter)
        return nullptr;
    // May be empty when no name could be worked out; the letter then gets empty names but is still
    // returned.
    const QString target = TargetFileName(code);
    letter->SetFileName(target.toStdString());
    letter->SetName(QFileInfo(target).fileName().toStdString());
    return letter;
}

} // namespace gs::gui
