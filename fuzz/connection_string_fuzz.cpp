// Connection strings of Lyric databases: any text either parses, and then writes back to a
// string that parses to the same items, or fails with an exception of the program. The same text
// used as a pictures-folder format string formats safely or is refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"
#include "lyric/PictureNaming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const gs::TConnectionString cs = gs::TConnectionString::Parse(text);
        const gs::TConnectionString again = gs::TConnectionString::Parse(cs.ToString());
        if (again.Items().size() != cs.Items().size())
            std::abort();
        for (size_t i = 0; i < cs.Items().size(); ++i)
            if (again.Items()[i].Name != cs.Items()[i].Name || again.Items()[i].Value != cs.Items()[i].Value)
                std::abort();
        const std::string safe = gs::ConnectionStringWithoutPassword(text);
        if (gs::TConnectionString::Parse(safe).Has("Password"))
            std::abort();
    } catch (const gs::Exception&) {
    }
    std::string folder;
    gs::FormatWithRecordNumber(std::string(text), 12, folder);
    gs::FixPictureFileName(std::string(text), 1, [](const std::string&) { return false; });
    return 0;
}
