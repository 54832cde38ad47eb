// sheet FONT OUT: a font sheet as an A4 page, a PNG picture or a one-page PDF, drawn by the same
// page painter as the editor's print preview and printer.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/Text.h"
#include "chyron/KeyMaps.h"
#include "Cli.h"
#include "fonts/MachineFont.h"
#include "pictures/Palette.h"
#include "render/SheetPainter.h"

namespace gs::cli {

namespace {

using gui::TSheetContent;
using gui::TSheetLayer;
using gui::TSheetLayout;
using gui::TSheetOptions;

constexpr int kMaxHeaderChars = 32;  // as the print dialog's edit boxes
constexpr int kMaxFooterChars = 128;

// One of the named values of an option; a usage error for anything else.
template <class T>
T Choice(const Args& args, const std::string& option, std::initializer_list<std::pair<const char*, T>> values,
         T fallback)
{
    // The fallback is for an absent option only. One that is present must match a listed name
    // exactly, so "--layout Flat" is a usage error.
    const auto v = args.value(option);
    if (!v)
        return fallback;
    for (const auto& [name, value] : values)
        if (*v == name)
            return value;
    throw UsageError{"invalid value for " + option + ": " + *v};
}

// "FF8000" gives 0xFF8000, with red in the highest of the three bytes. The length and digits are
// tested first because std::stoul alone would accept leading spaces, a sign or "0x" and would stop
// quietly at the first bad character. Six digits always fit in 32 bits.
uint32_t ParseColour(const std::string& text)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{"--color takes six hexadecimal digits RRGGBB: " + text};
    return uint32_t(std::stoul(text, nullptr, 16));
}

// The limit counts QString units, that is UTF-16 code units after decoding from UTF-8: an accented
// letter of two bytes counts as one, a character outside the basic plane as two. An absent option
// gives an empty text, which passes.
QString LimitedText(const Args& args, const std::string& option, int maxChars)
{
    const QString text = QString::fromStdString(args.valueOr(option, std::string()));
    if (text.size() > maxChars)
        throw UsageError{option + " takes at most " + std::to_string(maxChars) + " characters"};
    return text;
}

// Turns the arguments into the options that planning and painting share. It runs before the font
// is opened, so a bad combination fails without any file being read.
TSheetOptions SheetOptions(const Args& args)
{
    TSheetOptions o;
    o.Layout = Choice(args, "--layout", {{"flat", TSheetLayout::Flat}, {"keyboard", TSheetLayout::Keyboard}},
                      TSheetLayout::Flat);
    o.Content = Choice(args, "--content",
                       {{"all", TSheetContent::All}, {"rgb-map", TSheetContent::RGBMap}, {"rgb-only", TSheetContent::RGBOnly}},
                       TSheetContent::All);
    o.Layer = Choice(args, "--layer",
                     {{"all", TSheetLayer::All},
                      {"plain", TSheetLayer::Plain},
                      {"shift", TSheetLayer::Shift},
                      {"alt", TSheetLayer::Alt},
                      {"shift-alt", TSheetLayer::ShiftAlt}},
                     TSheetLayer::All);
    // A keyboard sheet always shows all characters, a flat one all layers: asking otherwise is a mistake.
    if (o.Layout == TSheetLayout::Keyboard && o.Content != TSheetContent::All)
        throw UsageError{"--content applies to the flat layout only"};
    // Tests the value, not whether the option was given: "--layer all" passes with a flat sheet,
    // while "--layer shift" without "--layout keyboard" fails, since flat is the default layout.
    if (o.Layout == TSheetLayout::Flat && o.Layer != TSheetLayer::All)
        throw UsageError{"--layer applies to the keyboard layout only"};
    o.ScaleAlways = Choice(args, "--scale", {{"if-necessary", false}, {"always", true}}, false);
    o.Chess = Choice(args, "--background", {{"solid", false}, {"chess", true}}, false);
    // Without the option the colour that TSheetOptions starts with stays.
    if (const auto colour = args.value("--color"))
        o.BoxColour = ParseColour(*colour);
    o.CharInfo = !args.has("--no-info");
    o.FileName = !args.has("--no-file-name");
    // Giving the option switches the header on, and its value is the text, so the two are read
    // separately. The footer works the same way.
    o.Header = args.has("--header");
    o.HeaderText = LimitedText(args, "--header", kMaxHeaderChars);
    o.Footer = args.has("--footer");
    o.FooterText = LimitedText(args, "--footer", kMaxFooterChars);
    return o;
}

// PNG stores its resolution in dots per metre, so 150 dpi becomes 150 / 0.0254 = 5905.5, rounded
// to 5906. This lets programs that honour it print the page at its true size. Setting it on a copy
// leaves the caller's image as it was.
QByteArray PngBytes(const QImage& page, int dpi)
{
    QImage image = page;
    const int dotsPerMeter = gui::RoundHalfEven(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw Exception(Format("Cannot encode the sheet as PNG. %s", writer.errorString().toStdString().c_str()));
    return bytes;
}

QByteArray PdfBytes(const gui::TSheetSource& source, const TSheetOptions& options, const gui::TSheetPlan& plan,
                    int dpi, bool landscape, gui::TSheetCounts& counts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the bytes are returned, while the buffer
        // it writes to still exists. The painter is declared after the writer so that it is
        // destroyed first, also when painting throws.
        QPdfWriter writer(&buffer);
        // Must be the dpi the plan's metrics were made with, as RunSheet passes it; otherwise the
        // planned positions would not fit the page. The zero margins below likewise leave the
        // whole sheet to the plan.
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("CueFLIGHT: ") + source.Title);
        writer.setCreator(QStringLiteral("Glyphsmith"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception("Cannot start the PDF page.");
        // The counts go back through the reference parameter because the return value carries the
        // file's bytes.
        counts = gui::PaintSheet(painter, source, options, plan);
        painter.end();
    }
    return bytes;
}

// Checks the arguments, loads the font and key map, starts Qt, then plans and draws the page into
// memory. The output file is written only after that, so a failure while drawing leaves an
// existing one alone.
int RunSheet(const Args& args)
{
    args.expect(2, 2);
    const std::string fontFile = args.at(0);
    const std::string out = args.at(1);
    const TSheetOptions options = SheetOptions(args);
    const int dpi = int(args.intValue("--dpi", 150, 1, 600));
    const bool landscape = args.has("--landscape");

    // Lower-cased so that "SHEET.PDF" is accepted; the same string picks the encoder further down.
    const std::string ext = LowerCase(std::filesystem::path(out).extension().string());
    if (ext != ".png" && ext != ".pdf")
        throw Exception(Format("Unknown sheet format: %s. Name the output .png or .pdf.", out.c_str()));

    TMachineFont font;
    font.LoadFromFile(fontFile); // an empty file is an empty font: a sheet of empty boxes
    TMaxKbdSW swapMap;
    if (const auto map = args.value("--custom-map"))
        swapMap.LoadMapFile(*map);
    // The custom map has to be loaded by now, because the keys are built from it in this call.
    // Without the option a null pointer is passed instead of the unloaded map.
    TMaxKbd keyboard;
    keyboard.BuildKeys(args.has("--custom-map") ? &swapMap : nullptr);

    // Fonts and painting need a GUI application, never a display: the sheet is drawn off screen.
    // Qt's notes about the session (no runtime folder and the like) are no concern of a script;
    // its errors still reach standard error.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object is made, so that messages from its start-up are
    // filtered too. The lambda captures nothing because Qt takes a plain function pointer here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    // QGuiApplication keeps referring to argc and argv, so both are declared before it and outlive
    // it. Qt sees only a program name, none of the command's own options.
    int argc = 1;
    char name[] = "glyphsmith-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    gui::TSheetSource source;
    // Only a pointer is stored, so the font must live until the page is drawn.
    source.Font = &font;
    // The palette object is a temporary that ends with this statement, so its first sub-palette is
    // copied out rather than pointed to.
    source.Palette = *TMaxPalette().SubPalette(1);
    source.Title = QString::fromStdString(std::filesystem::path(fontFile).filename().string());
    const gui::TSheetMetrics metrics = gui::A4Metrics(dpi, landscape);
    // One plan serves both formats, so a PNG and a PDF made with the same options have the same
    // layout.
    const gui::TSheetPlan plan = gui::PlanSheet(&font, keyboard, options, metrics, gui::PrintScale(metrics));

    gui::TSheetCounts counts;
    QByteArray bytes;
    // Either branch fills counts, the PNG one through a pointer and the PDF one through a
    // reference, so the JSON below can report the boxes for both.
    if (ext == ".png")
        bytes = PngBytes(gui::RenderSheetImage(source, options, plan, &counts), dpi);
    else
        bytes = PdfBytes(source, options, plan, dpi, landscape, counts);
    SaveFileAtomically(out, [&bytes](TStream& stream) { stream.WriteBuffer(bytes.constData(), bytes.size()); });

    // Printed only after the save has returned, so an answer means the file was written. Width and
    // height are those of the planned page, for a PDF as well.
    Json()
        .beginObject()
        .field("output", out)
        .field("width", metrics.PageWidth)
        .field("height", metrics.PageHeight)
        .field("boxes", counts.Boxes)
        .field("emptyBoxes", counts.EmptyBoxes)
        .endObject()
        .print();
    return 0;
}

// The header and footer options stand in the list of those that take a value, although
// SheetOptions also tests them with has(). A new option needs an entry in the right list as well
// as in the usage text.
CommandRegistrar sheetCommand{Command{
    "sheet",
    "sheet FONT OUT.png|OUT.pdf [--dpi N] [--layout flat|keyboard] [--content all|rgb-map|rgb-only] "
    "[--layer all|plain|shift|alt|shift-alt] [--scale if-necessary|always] [--background solid|chess] "
    "[--color RRGGBB] [--landscape] [--no-info] [--no-file-name] [--header TEXT] [--footer TEXT] "
    "[--custom-map FILE.map]",
    {"--dpi", "--layout", "--content", "--layer", "--scale", "--background", "--color", "--header", "--footer",
     "--custom-map"},
    {"--landscape", "--no-info", "--no-file-name"},
    RunSheet}};

} // namespace

} // namespace gs::cli
