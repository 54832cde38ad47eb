#pragma once
// The hook through which the Lyric part of glyphsmith-cli (built only with Qt SQL) loads a Lyric
// font for export-web, which itself needs nothing but the core.
#include <string>

namespace gs {
class TMachineFont;
}

namespace gs::cli {

// Fills a font made with NewFont from record recordNumber of the database the connection names
// (a connection string, or an SQLite file name); raises with the reason.
using LyricFontLoader = void (*)(TMachineFont& font, const std::string& connection, int recordNumber);
void SetWebExportLyricLoader(LyricFontLoader loader);

} // namespace gs::cli
