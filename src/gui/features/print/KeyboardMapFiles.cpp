/*
 * Asks the user for a keyboard map file and loads it into the swap map. The starting folder comes
 * from the caller's file name or from a single static state that is filled from the settings on
 * first need. Each accepted choice updates both that state and the settings, so the two agree
 * whichever is read next.
 */
#include "features/print/KeyboardMapFiles.h"

#include "base/ConfigPaths.h"
#include "chyron/KeyMaps.h"
#include "features/print/KeyboardMapKeys.h"
#include "shell/AppSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace gs::gui {

namespace {

struct TMapFolder {
    QString folder;
    bool read = false;
};

TMapFolder& RememberedFolder()
{
    static TMapFolder state;
    return state;
}

void ReadRememberedFolder()
{
    TMapFolder& state = RememberedFolder();
    // The flag is set even when no usable folder is found, so the settings are read just once
    // until ResetKeyboardMapFolder clears the state.
    if (state.read)
        return;
    state.read = true;
    using K = TKeyboardMapKeys;
    const QString folder = TSettingsSection(K::Section).Get(K::LastFolder.Defaulting(state.folder));
    // A stored folder that has since been deleted becomes empty, which leaves the starting place
    // to QFileDialog.
    state.folder = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void KeepRememberedFolder(const QString& folder)
{
    RememberedFolder().folder = folder;
    // Kept across runs too, so the dialog opens where the last map came from.
    TSettingsSection(TKeyboardMapKeys::Section).Set(TKeyboardMapKeys::LastFolder, folder);
}

} // namespace

void ResetKeyboardMapFolder() { RememberedFolder() = {}; }

bool ChooseKeyboardMapFile(QWidget* parent, QString& fileName)
{
    QString folder;
    if (!fileName.isEmpty()) {
        // A given file name takes precedence, and the remembered folder is then not even read.
        folder = QFileInfo(fileName).absolutePath();
    } else {
        ReadRememberedFolder();
        folder = RememberedFolder().folder;
    }
    QFileDialog dialog(parent, QStringLiteral("Open a Chyron Keyboard Map File"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Chyron Kbd Map Files (*.map)"), QStringLiteral("All Files (*)")});
    dialog.selectNameFilter(QStringLiteral("Chyron Kbd Map Files (*.map)"));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    KeepRememberedFolder(QFileInfo(fileName).absolutePath());
    return true;
}

bool LoadKeyboardMap(QWidget* parent)
{
    QString fileName;
    if (!ChooseKeyboardMapFile(parent, fileName))
        return false;
    // Errors are reported here because an exception must not escape through the Qt slot that calls
    // this function.
    try {
        LoadAndKeepKeyboardMap(KeySwapMap(), QFile::encodeName(fileName).toStdString(), ConfigDir());
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
    }
    return true;
}

} // namespace gs::gui
