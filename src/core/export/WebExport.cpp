// Exporting a machine font for web pages and graphics engines.
#include "export/WebExport.h"

#include <system_error>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "export/BMFont.h"
#include "export/ColorOpenType.h"
#include "export/Woff2File.h"
#include "fonts/MachineFont.h"

namespace gs {

namespace {

struct TFormatName {
    TWebFormat Format;
    const char* Name;
};
constexpr TFormatName kFormatNames[] = {
    {wfTtf, "ttf"}, {wfWoff2, "woff2"}, {wfCss, "css"}, {wfHtml, "html"}, {wfBMFont, "bmfont"}};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

unsigned ParseWebFormats(std::string_view list)
{
    unsigned formats = 0;
    size_t at = 0;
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
        if (!known)
            throw Exception(Format("Unknown export format \"%.*s\": use ttf, woff2, css, html or bmfont",
                                   int(word.size()), word.data()));
        at = end + 1;
    }
    return formats;
}

std::string WebFormatsText(unsigned formats)
{
    std::string text;
    for (const TFormatName& f : kFormatNames)
        if (formats & f.Format)
            text += std::string(text.empty() ? "" : ",") + f.Name;
    return text;
}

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
            names.push_back(baseName + "-bmfont_" + std::to_string(p) + ".png");
    }
    return names;
}

TWebExportResult ExportForWeb(const TMachineFont& font, const TSubPalette* palette, const TWebExportOptions& options)
{
    if (options.Formats == 0)
        throw Exception("No export format chosen");
    if (options.BaseName.empty())
        throw Exception("The exported files need a name");
    const TWebFont web = MakeWebFont(font, palette, options.Map);
    if (web.Glyphs.empty())
        throw Exception("The font has no characters to export");

    // Everything is made before anything is written.
    std::vector<std::vector<uint8_t>> files;
    std::vector<uint8_t> ttf;
    if (options.Formats & (wfTtf | wfWoff2))
        ttf = BuildColorOpenType(web);
    if (options.Formats & wfTtf)
        files.push_back(ttf);
    if (options.Formats & wfWoff2)
        files.push_back(EncodeWoff2(ttf));
    if (options.Formats & wfCss) {
        // A rule for neither file names both, as written by an earlier export.
        const bool neither = !(options.Formats & (wfTtf | wfWoff2));
        files.push_back(Bytes(WebFontCss(web, options.BaseName, neither || (options.Formats & wfWoff2),
                                         neither || (options.Formats & wfTtf))));
    }
    if (options.Formats & wfHtml)
        files.push_back(Bytes(WebSampleHtml(web, options.BaseName, options.Sample)));
    int pages = 0;
    if (options.Formats & wfBMFont) {
        const TAtlasLayout layout = LayOutAtlas(web, options.Padding);
        pages = layout.Pages;
        std::vector<std::string> pageFiles;
        for (int p = 0; p < pages; ++p)
            pageFiles.push_back(options.BaseName + "-bmfont_" + std::to_string(p) + ".png");
        files.push_back(Bytes(BMFontText(web, layout, pageFiles)));
        files.push_back(Bytes(BMFontXml(web, layout, pageFiles)));
        for (auto& png : AtlasPagesPng(web, layout))
            files.push_back(std::move(png));
    }
    const std::vector<std::string> names = WebOutputNames(options.BaseName, options.Formats, pages);

    std::error_code ec;
    std::filesystem::create_directories(options.OutDir, ec);
    if (!std::filesystem::is_directory(options.OutDir))
        throw Exception(Format("Cannot create the folder %s", options.OutDir.string().c_str()));

    TWebExportResult result;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path target = options.OutDir / names[i];
        const std::vector<uint8_t>& data = files[i];
        SaveFileAtomically(target, [&](TStream& s) { s.WriteBuffer(data.data(), int64_t(data.size())); });
        result.Outputs.push_back(target.string());
    }
    result.Glyphs = int(web.Glyphs.size());
    result.Unmapped = web.Unmapped;
    result.Ppem = WebFontPpem(web);
    return result;
}

} // namespace gs
