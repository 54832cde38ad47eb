// Lets export-web load Lyric fonts: this file is built only with the Lyric database layer.
#include "LyricFonts.h"
#include "WebExportCommands.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"

namespace gs::cli {
namespace {

void LoadLyricFont(TMachineFont& font, const std::string& connection, int recordNumber)
{
    // A plain file name stands for an SQLite database, as with the lyric commands.
    const std::string text = connection.find('=') == std::string::npos ? SqliteConnectionString(connection) : connection;
    int count = 0;
    if (!LoadFromLyric(font, text, recordNumber, count))
        throw Exception(Format("Lyric font %d could not be loaded", recordNumber));
}

struct Registrar {
    Registrar() { SetWebExportLyricLoader(&LoadLyricFont); }
} registrar;

} // namespace
} // namespace gs::cli
