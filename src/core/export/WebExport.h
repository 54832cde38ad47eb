#pragma once
// Exporting a machine font for web pages and graphics engines: colour OpenType (.ttf), WOFF2, a CSS
// @font-face rule, a sample HTML page and BMFont (text and XML descriptors with PNG atlas pages).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/WebPage.h"
#include "outline/CodeMap.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMachineFont;

enum TWebFormat : unsigned {
    wfTtf = 1,
    wfWoff2 = 2,
    wfCss = 4,
    wfHtml = 8,
    wfBMFont = 16,
    wfAll = 31,
};

// "ttf,woff2,css,html,bmfont" (any of them, in any order) as format bits; raises an Exception
// naming a word it does not know, or for an empty list.
unsigned ParseWebFormats(std::string_view list);
std::string WebFormatsText(unsigned formats);

struct TWebExportOptions {
    unsigned Formats = wfAll;
    std::filesystem::path OutDir;
    std::string BaseName;             // the output files' names start with it
    TCodeMap Map = TCodeMap::Default();
    std::string Sample = kDefaultWebSample;
    int Padding = 1;                  // atlas pixels between pictures
};

struct TWebExportResult {
    std::vector<std::string> Outputs; // paths, in the order written
    int Glyphs = 0;
    std::vector<int> Unmapped;
    int Ppem = 0;
};

// The output file names (without folder) for a base name and formats, in the order written; the
// atlas pages are counted by pages.
std::vector<std::string> WebOutputNames(const std::string& baseName, unsigned formats, int pages);

// Builds every output in memory first, so that a font that cannot be exported leaves nothing
// behind, then writes each file atomically into the output folder (made when missing). Raises an
// Exception with the reason.
TWebExportResult ExportForWeb(const TMachineFont& font, const TSubPalette* palette, const TWebExportOptions& options);

} // namespace gs
