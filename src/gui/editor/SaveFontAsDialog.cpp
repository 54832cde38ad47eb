/*
 * Asks for the file name under which a machine font is to be saved, using Qt's own file dialog,
 * and reports whether the user went through with it. The chosen name is normalised first and only
 * then checked against existing files; the caller's string changes only on success.
 */
#include "editor/SaveFontAsDialog.h"

#include "fonts/FontFileNames.h"
#include "widgets/OpenMFontDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace gs::gui {

bool AskMachineFontSaveName(QWidget* parent, QString& fileName)
{
    QFileDialog dialog(parent, QStringLiteral("Save Machine Font As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, after the name is normalised
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name filter also admits names that begin with a dot, which Unix treats as hidden;
    // without this flag they would not be listed.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setNameFilter(QStringLiteral("Machine Font Files (*.fnt .*)"));
    QString folder;
    if (!fileName.isEmpty())
        folder = QFileInfo(fileName).absolutePath();
    else
        folder = LastMachineFontDir();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    // The existence check needs the normalised name, since that is what the caller receives and it
    // may differ from the name picked.
    const QString chosen = QString::fromStdString(NormalizeMachineFontFileName(dialog.selectedFiles().first().toStdString()));
    const QFileInfo info(chosen);
    if (info.exists()) {
        const auto answer = QMessageBox::question(parent, QApplication::applicationDisplayName(),
                                                  QStringLiteral("File %1 already exists.\nOverwrite ?").arg(info.fileName()),
                                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
    }
    fileName = chosen;
    return true;
}

} // namespace gs::gui
