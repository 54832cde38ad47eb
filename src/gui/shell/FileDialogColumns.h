#pragma once
// The file dialogs' detail view shows its Size, Type and Date Modified columns as wide as their
// texts once the folder is read: Qt's fixed widths cut them ("846…KiB", "18 Dec…:26:03"),
// the more so beside a preview. Columns are only ever widened, as each folder is read.

class QFileDialog;

namespace gs::gui {

// Every file dialog of the application from now on; once is enough.
void InstallFileDialogColumns();
// One dialog (what the above does for each on its first show).
void FitFileDialogColumns(QFileDialog& dialog);

} // namespace gs::gui
