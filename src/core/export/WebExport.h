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
    int Padding = 1;                  // atlas pixels between pictures, 0 to 64
    int Baseline = -1;                // pixels from the line's top; below 0: found from the pictures
    bool Svg = true;                  // the fonts carry SVG glyphs beside the colour bitmaps
};

struct TWebExportResult {
    std::vector<std::string> Outputs; // paths, in the order written
    int Glyphs = 0;
    std::vector<int> Unmapped;
    int Ppem = 0;
    int Baseline = 0;
    std::string Family;               // the CSS font family and class the CSS and page use
    std::string Class;
};

// The output file names (without folder) for a base name and formats, in the order written; the
// atlas pages are counted by pages.
std::vector<std::string> WebOutputNames(const std::string& baseName, unsigned formats, int pages);

// Builds every output in memory first, then writes them all or none: each file beside its target
// under a temporary name, and only when all are written are they renamed into place; on any
// failure the temporaries are removed and no target is touched. The output folder is made when
// missing. Raises an Exception with the reason ("f4.woff2: No space left on device").
TWebExportResult ExportForWeb(const TMachineFont& font, const TSubPalette* palette, const TWebExportOptions& options);

} // namespace gs
