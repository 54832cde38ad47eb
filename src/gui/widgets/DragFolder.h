#pragma once
// The private folder that pictures dragged out to other programs are written to. There is one
// per run, in the user's runtime folder (the temporary folder where there is none), readable
// and writable by its owner only (mode 0700); it goes, with everything in it, when the program
// ends. Each drag writes into a subfolder of its own, so that a file an earlier drop handed out
// is never overwritten.
#include <QString>

namespace gs::gui {

// The folder, made on first use; empty when it cannot be made.
QString DragFolder();
// A new, empty subfolder (mode 0700) for the files of one drag; empty when it cannot be made.
QString NewDragSubfolder();
// Removes the folder and everything in it (also done when the application object goes).
void RemoveDragFolder();

} // namespace gs::gui
