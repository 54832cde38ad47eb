#pragma once
// The program's printer and the editor's Print and Print Setup commands. Qt's own PDF output
// counts as a printer, so printing works on machines without any printer set up.
#include <QString>

#include <functional>

#include "pictures/PaletteTypes.h"
#include "render/SheetPainter.h"

class QPrinter;
class QWidget;

namespace gs {
class TMachineFont;
class TMaxKbd;
} // namespace gs

namespace gs::gui {

// The printer every print dialog and Print Setup share: the desktop's default printer, or PDF
// output when there is none. Created on first use, freed with the application.
QPrinter& SharedPrinter();

// Whether any output exists: a printer, or Qt's PDF output.
bool PrinterAvailable();
// Replaces the test of PrinterAvailable (an empty function restores it).
void SetPrinterAvailableTest(std::function<bool()> test);

// Vertical dots per inch of the widget's screen; 96 when the screen does not report its size.
double ScreenDpiY(const QWidget* widget);
// The printable area of the printer's page.
TSheetMetrics PrinterMetrics(const QPrinter& printer, double screenDpiY);

// Asks where and how to print (the print dialog; PDF output is offered a file named after the
// title); true to go on. Tests replace the dialog.
bool ChoosePrintTarget(QPrinter& printer, QWidget* parent, const QString& title);
void SetPrintTargetChooser(std::function<bool(QPrinter&, QWidget*)> chooser);

// The printer setup dialog on the shared printer; nothing is printed. True when confirmed.
bool RunPrinterSetup(QWidget* parent);

// Prints the sheet as one page at the printer's resolution, a character pixel keeping the size
// of a screen pixel. The job is named "CueFLIGHT: " and the file name of the title. Raises when
// the printer cannot start.
TSheetCounts PrintSheet(QPrinter& printer, const TSheetSource& source, const TSheetOptions& options,
                        const TMaxKbd& keyboard, double screenDpiY);

// The editor's "Print...": the printer check, then the font sheet dialog.
void PrintFontCommand(QWidget* editor, const QString& title, const TMachineFont* font, const TSubPalette& palette,
                      int currentChar);
// The editor's "Print Setup...": the printer check, then the printer setup dialog.
void PrintSetupCommand(QWidget* parent);

// Gives the editors' "Print..." and "Print Setup..." their work.
void RegisterPrintCommands();

} // namespace gs::gui
