#pragma once
// Choosing Chyron keyboard map files and "Load Map": the chosen map becomes the program's key
// swap map and is kept as "Cust_Kbd.map" in the config folder for the next start.
#include <QString>

class QWidget;

namespace gs::gui {

// The open dialog "Open a Chyron Keyboard Map File". It starts in the folder of fileName when one
// is given, else in the remembered folder (read once per run from "Keyboard_Maps"/"Last_Folder").
// True, with fileName set, when the user chose a file; the remembered folder follows the choice.
bool ChooseKeyboardMapFile(QWidget* parent, QString& fileName);

// "Load Map": chooses a file and loads it into the program's swap map, then writes it to
// "Cust_Kbd.map". A file that cannot be read leaves the map and "Cust_Kbd.map" as they were; any
// failure is shown in an error box. False only when the user cancelled.
bool LoadKeyboardMap(QWidget* parent);

// Forgets the remembered folder, so that the next open reads the settings again (for tests).
void ResetKeyboardMapFolder();

} // namespace gs::gui
