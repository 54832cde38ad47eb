// Exporting a machine font for web pages and graphics engines.
#include "export/WebExport.h"

#include <system_error>

#include "base/Exceptions.h"
#include "export/BMFont.h"
#include "export/ColorOpenType.h"
#include "export/PendingFiles.h"
#include "export/Woff2File.h"
#include "fonts/MachineFont.h"

namespace gs {

namespace {

struct TFormatName {
    TWebFormat Format;
    const char* Name;
};
// The order here is the order in which WebFormatsText lists the names.
constexpr TFormatName kFormatNames[] = {
    {wfTtf, "ttf"}, {wfWoff2, "woff2"}, {wfCss, "css"}, {wfHtml, "html"}, {wfBMFont, "bmfont"}};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

// Cuts the list at commas and ORs the bits together, so "ttf,css" gives 1 | 4 = 5 and a repeated
// word changes nothing. Words must match exactly: a space or a capital letter makes them unknown.
unsigned ParseWebFormats(std::string_view list)
{
    unsigned formats = 0;
    size_t at = 0;
    // The "<=" lets an empty word at the end be seen: an empty list, or "ttf," with at = 4 and
    // size 4, still runs the body once more and is refused as unknown.
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view word = list.substr(at, end - at);
        bool known = false;
        for (const TFormatName& f : kFormatNames)
            if (word == f.Name) {
                formats |= f.Format;
                known = true;
            }
        // The word is a slice of the list without a terminator of its own, hence the explicit
        // length.
        if (!known)
            throw Exception(Format("Unknown export format \"%.*s\": use ttf, woff2, css, html or bmfont",
                                   int(word.size()), word.data()));
        at = end + 1;
    }
    return formats;
}

// The names come out in table order whatever order was parsed: 5 gives "ttf,css", and 0 gives an
// empty text.
std::string WebFormatsText(unsigned formats)
{
    std::string text;
    for (const TFormatName& f : kFormatNames)
        if (formats & f.Format)
            text += std::string(text.empty() ? "" : ",") + f.Name;
    return text;
}

// ExportForWeb pairs these names with its built files by index alone, so the order here and the
// order of its push_back calls must change together.
std::vector<std::string> WebOutputNames(const std::string& baseName, unsigned formats, int pages)
{
    std::vector<std::string> names;
    if (formats & wfTtf)
        names.push_back(baseName + ".ttf");
    if (formats & wfWoff2)
        names.push_back(baseName + ".woff2");
    if (formats & wfCss)
        names.push_back(baseName + ".css");
    if (formats & wfHtml)
        names.push_back(baseName + ".html");
    if (formats & wfBMFont) {
        // Not ".fnt" alone: the machine font beside it has that extension.
        names.push_back(baseName + "-bmfont.fnt");
        names.push_back(baseName + "-bmfont.xml");
        for (int p = 0; p < pages; ++p)
            names.push_back(BMFontPageFile(baseName, p));
    }
    return names;
}

// Runs in a fixed order: check the options, decode the pictures, settle the baseline, build every
// file, then name and write them. Whatever raises before the folder is created leaves the disk
// untouched.
TWebExportResult ExportForWeb(const TMachineFont& font, const TSubPalette* palette, const TWebExportOptions& options)
{
    if (options.Formats == 0)
        throw Exception("No export format chosen");
    if (options.BaseName.empty())
        throw Exception("The exported files need a name");
    if (options.Padding < 0 || options.Padding > kMaxAtlasPadding)
        throw Exception(Format("The atlas padding must be 0 to %d pixels, not %d", kMaxAtlasPadding, options.Padding));
    const bool fonts = options.Formats & (wfTtf | wfWoff2);
    // Pictures too large for a chosen format are refused before they are decoded.
    const TWebPictureCheck check = [&](int code, int width, int height) {
        // The CSS and the page are held to the bitmap strike's limits as well, even when this run
        // builds no font.
        if (options.Formats & (wfTtf | wfWoff2 | wfCss | wfHtml))
            CheckColorGlyphSize(code, width, height);
        if (options.Formats & wfBMFont)
            CheckAtlasPictureSize(code, width, height, options.Padding);
    };
    TWebFont web = MakeWebFont(font, palette, options.Map, check);
    if (web.Glyphs.empty())
        throw Exception("The font has no characters to export");
    // A negative value keeps the baseline MakeWebFont found. Both edges are allowed: 0 is the top
    // of the line and height its bottom.
    if (options.Baseline >= 0) {
        const int height = web.Line.Height;
        if (options.Baseline > height)
            throw Exception(Format("The baseline %d lies below the line, which is %d pixels high", options.Baseline,
                                   height));
        if (fonts && (options.Baseline > 127 || height - options.Baseline > 128))
            throw Exception(Format("The baseline %d is too far from the line's edges: a colour bitmap font keeps it "
                                   "within 127 pixels of the top and 128 of the bottom (the line is %d pixels high)",
                                   options.Baseline, height));
        // Set before anything is built, so all formats share the same baseline.
        web.Line.Ascent = options.Baseline;
    }

    std::error_code ec;
    // The CSS alone names the font files an earlier export left in the folder, and only those.
    bool cssWoff2 = options.Formats & wfWoff2, cssTtf = options.Formats & wfTtf;
    // When this run builds a font, the CSS names just the formats chosen, whatever lies in the
    // folder. Otherwise the disk decides; with the error code passed, a missing folder counts as
    // "no file" and does not throw.
    if ((options.Formats & wfCss) && !fonts) {
        cssWoff2 = std::filesystem::is_regular_file(options.OutDir / (options.BaseName + ".woff2"), ec);
        cssTtf = std::filesystem::is_regular_file(options.OutDir / (options.BaseName + ".ttf"), ec);
        if (!cssWoff2 && !cssTtf)
            throw Exception(Format("%s.css would name no font file: neither %s.woff2 nor %s.ttf is in %s; export "
                                   "ttf or woff2 with it",
                                   options.BaseName.c_str(), options.BaseName.c_str(), options.BaseName.c_str(),
                                   options.OutDir.string().c_str()));
    }

    // Everything is made before anything is written.
    std::vector<std::vector<uint8_t>> files;
    // Built once for both font formats: written as it is for ttf, and the input of EncodeWoff2 for
    // woff2. Choosing woff2 alone therefore still builds it, without listing it among the outputs.
    std::vector<uint8_t> ttf;
    if (fonts)
        ttf = BuildColorOpenType(web, options.Svg);
    if (options.Formats & wfTtf)
        files.push_back(ttf);
    if (options.Formats & wfWoff2)
        files.push_back(EncodeWoff2(ttf));
    if (options.Formats & wfCss)
        files.push_back(Bytes(WebFontCss(web, options.BaseName, cssWoff2, cssTtf)));
    if (options.Formats & wfHtml)
        files.push_back(Bytes(WebSampleHtml(web, options.BaseName, options.Sample)));
    int pages = 0;
    if (options.Formats & wfBMFont) {
        // The number of atlas pages is known only after the layout, which is why the output names
        // are made after the files. Both descriptors and the page images use this one layout, so
        // their coordinates and page numbers agree.
        const TAtlasLayout layout = LayOutAtlas(web, options.Padding);
        pages = layout.Pages;
        std::vector<std::string> pageFiles;
        for (int p = 0; p < pages; ++p)
            pageFiles.push_back(BMFontPageFile(options.BaseName, p));
        files.push_back(Bytes(BMFontText(web, layout, pageFiles)));
        files.push_back(Bytes(BMFontXml(web, layout, pageFiles)));
        for (auto& png : AtlasPagesPng(web, layout))
            files.push_back(std::move(png));
    }
    const std::vector<std::string> names = WebOutputNames(options.BaseName, options.Formats, pages);

    // The error code is not acted on by itself: what counts is whether the folder exists
    // afterwards, and the code only supplies the reason for the message.
    std::filesystem::create_directories(options.OutDir, ec);
    if (!std::filesystem::is_directory(options.OutDir))
        throw Exception(Format("Cannot create the folder %s%s%s", options.OutDir.string().c_str(), ec ? ": " : "",
                               ec ? ec.message().c_str() : ""));

    // Add writes temporaries only, and no target changes before Commit. If any Add raises, the
    // destructor of pending removes the temporaries already made.
    TPendingFiles pending(options.OutDir);
    for (size_t i = 0; i < names.size(); ++i)
        pending.Add(names[i], files[i]);
    pending.Commit();

    TWebExportResult result;
    for (const std::string& name : names)
        result.Outputs.push_back((options.OutDir / name).string());
    result.Glyphs = int(web.Glyphs.size());
    result.Unmapped = web.Unmapped;
    result.Ppem = WebFontPpem(web);
    // The baseline actually used, whether it was given in the options or found from the pictures.
    result.Baseline = web.Line.Ascent;
    result.Family = WebCssFamily(options.BaseName);
    result.Class = WebCssClass(options.BaseName);
    return result;
}

} // namespace gs
