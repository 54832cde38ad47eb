/*
 * Owns the one printer object of the program and everything that depends on it: finding out
 * whether printing is possible, measuring the page, the printer dialogs, painting a sheet and the
 * two menu commands. The printer is created on first use and shared, so what one dialog sets is
 * seen by the next preview or printout. A sheet is printed by ChoosePrintTarget followed by
 * PrintSheet, and both make sure that PDF output has a file name. Two replaceable functions can
 * stand in for the printer check and the print dialog.
 */
#include "features/print/Printing.h"

#include "editor/EditorFeatures.h"
#include "editor/FontEditor.h"
#include "features/print/PrintStuff.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace gs::gui {

namespace {

struct TPrintHooks {
    // An empty function means that the real check or dialog is used, so setting an empty one
    // restores normal behaviour.
    std::function<bool()> available;
    std::function<bool(QPrinter&, QWidget*)> chooser;
};

TPrintHooks& Hooks()
{
    static TPrintHooks hooks;
    return hooks;
}

QPrinter* g_printer = nullptr;

void FreePrinter()
{
    // Runs as a Qt post routine while the application object is being destroyed, since a QPrinter
    // should not outlive it. The null pointer lets SharedPrinter create a new one if it is called
    // for a later application object.
    delete g_printer;
    g_printer = nullptr;
}

// PDF files need no printer resolution: 300 dpi prints sharply and keeps the files small.
constexpr int kPdfResolution = 300;

void WarnNoPrinters(QWidget* parent)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(),
                         QStringLiteral("There are no printers set up on your computer"), QMessageBox::Ok);
}

// PDF output goes to the documents folder unless the user chose another file.
void SuggestPdfFile(QPrinter& printer, const QString& title)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return;
    // Only the last suffix is dropped: "news.v2.fnt" suggests "news.v2.pdf". A title without a
    // usable base name suggests "font-sheet.pdf".
    QString base = QFileInfo(title).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("font-sheet");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder stands in when the platform reports no documents folder.
    printer.setOutputFileName(QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(base + QStringLiteral(".pdf")));
}

} // namespace

QPrinter& SharedPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // With neither a default printer nor any other, the object is switched to PDF on A4 paper,
        // so that page measurements and previews work without a printer.
        if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
            g_printer->setOutputFormat(QPrinter::PdfFormat);
            g_printer->setResolution(kPdfResolution);
            g_printer->setPageSize(QPageSize(QPageSize::A4));
        }
        qAddPostRoutine(FreePrinter);
    }
    return *g_printer;
}

bool PrinterAvailable()
{
    if (Hooks().available)
        return Hooks().available();
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return true;
    // The PDF check uses a temporary printer, so asking the question neither creates nor changes
    // the shared one.
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.outputFormat() == QPrinter::PdfFormat && pdf.isValid();
}

void SetPrinterAvailableTest(std::function<bool()> test) { Hooks().available = std::move(test); }

double ScreenDpiY(const QWidget* widget)
{
    // Without a widget the primary screen is used. If there is no screen at all, the value 0 falls
    // outside the range below and 96 is returned.
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->physicalDotsPerInchY() : 0;
    // Virtual screens report sizes of their own invention; trust only sensible values.
    return dpi >= 40 && dpi <= 1000 ? dpi : 96;
}

TSheetMetrics PrinterMetrics(const QPrinter& printer, double screenDpiY)
{
    const QPageLayout layout = printer.pageLayout();
    const int resolution = printer.resolution();
    // The same paint rectangle is taken in device pixels and in millimetres. At 300 dpi a
    // paintable width of 190 mm is about 190 / 25.4 * 300 = 2244 pixels.
    const QRect pixels = layout.paintRectPixels(resolution);
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    TSheetMetrics m;
    m.PageWidth = pixels.width();
    m.PageHeight = pixels.height();
    m.PageWidthMM = mm.width();
    m.PageHeightMM = mm.height();
    m.DeviceDpiY = resolution;
    m.ScreenDpiY = screenDpiY;
    return m;
}

bool ChoosePrintTarget(QPrinter& printer, QWidget* parent, const QString& title)
{
    // Done before the dialog or its replacement runs, so that either one already finds a file name
    // for PDF output.
    SuggestPdfFile(printer, title);
    if (Hooks().chooser)
        return Hooks().chooser(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrintTargetChooser(std::function<bool(QPrinter&, QWidget*)> chooser) { Hooks().chooser = std::move(chooser); }

// Changes the shared printer directly; callers that show its state have to read it again
// afterwards.
bool RunPrinterSetup(QWidget* parent)
{
    QPrinter& printer = SharedPrinter();
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only sets the printer up here: its button confirms, it does not print.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialog.exec() == QDialog::Accepted;
}

TSheetCounts PrintSheet(QPrinter& printer, const TSheetSource& source, const TSheetOptions& options,
                        const TMaxKbd& keyboard, double screenDpiY)
{
    printer.setDocName(QStringLiteral("CueFLIGHT: ") + QFileInfo(source.Title).fileName());
    // Must come before the metrics are taken, because full-page mode would widen the paint
    // rectangle to the whole sheet and the plan would ignore the margins.
    printer.setFullPage(false);
    // Repeated here because the output may have become PDF in the dialog, after the first
    // suggestion. A name that is already set is kept.
    SuggestPdfFile(printer, source.Title);
    const TSheetMetrics metrics = PrinterMetrics(printer, screenDpiY);
    const TSheetPlan plan = PlanSheet(source.Font, keyboard, options, metrics, PrintScale(metrics));
    QPainter painter;
    // A printer that cannot be opened is reported as an exception, which TfmPrintStuff::Print
    // turns into a message box.
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not start the document.");
    const TSheetCounts counts = PaintSheet(painter, source, options, plan);
    // Ends the document explicitly before the counts are returned; if painting throws, the
    // painter's destructor ends it instead.
    painter.end();
    return counts;
}

void PrintFontCommand(QWidget* editor, const QString& title, const TMachineFont* font, const TSubPalette& palette,
                      int currentChar)
{
    if (!PrinterAvailable()) {
        WarnNoPrinters(editor);
        return;
    }
    // The dialog is modal and lives on the stack, so the font pointer only has to stay valid until
    // exec returns.
    TfmPrintStuff dialog(editor, title, font, palette, currentChar);
    dialog.exec();
}

void PrintSetupCommand(QWidget* parent)
{
    if (!PrinterAvailable()) {
        WarnNoPrinters(parent);
        return;
    }
    RunPrinterSetup(parent);
}

void RegisterPrintCommands()
{
    // The function captures nothing and asks the editor for its font, palette and character when
    // the command runs, so it uses the state of that moment.
    RegisterFeatureCommand({QStringLiteral("cm_PrintFont"), {}, {}, emOwnPlace, [](TfmFontEditor& editor) {
                                PrintFontCommand(&editor, editor.DisplayName(), editor.Font(), editor.CharPalette(),
                                                 editor.CurrentChar());
                            }});
    RegisterFeatureCommand(
        {QStringLiteral("cm_PrintSetup"), {}, {}, emOwnPlace, [](TfmFontEditor& editor) { PrintSetupCommand(&editor); }});
}

} // namespace gs::gui
