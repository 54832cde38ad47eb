#pragma once
// What the picture open and save dialogs share: their file filters and the remembered folders.
#include <QString>

namespace gs::gui {

// The filter of a picture format (0-5) as a file dialog takes it, e.g. "TGA Files (*.tga)".
QString PictureNameFilter(int format);
// The filter of every picture format the open dialog reads.
QString AllPicturesNameFilter();

// The last folder pictures were loaded from ("MRUDS/Last_LoadLogo_Dir") and saved to
// ("MRUDS/Last_SaveLogo_Dir"); both default to the "Logos" folder of the config folder.
QString LastLogoLoadDir();
void SetLastLogoLoadDir(const QString& folder);
QString LastLogoSaveDir();
void SetLastLogoSaveDir(const QString& folder);

} // namespace gs::gui
