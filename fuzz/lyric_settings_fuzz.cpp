// Lyric settings files: any bytes either read (and then write back to the same values) or fail
// with an exception of the program, leaving the settings as they were.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/ComponentStream.h"
#include "base/Exceptions.h"
#include "lyric/LyricSettings.h"

// Walks any component stream, skipping every value: the skipper must stay bounded too.
static void SkipAll(std::span<const uint8_t> bytes)
{
    try {
        gs::TComponentReader r(bytes);
        r.ReadRootHeader();
        r.ReadProperties([](const std::string&) { return false; });
        r.SkipComponents();
    } catch (const gs::Exception&) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SkipAll(std::span<const uint8_t>(data, size));
    gs::TLyricSettings s;
    const gs::TLyricSettings before = s;
    try {
        s.LoadFromBytes(std::span<const uint8_t>(data, size));
    } catch (const gs::Exception&) {
        if (!s.Equals(before))
            std::abort();
        return 0;
    }
    gs::TLyricSettings back;
    back.LoadFromBytes(s.SaveToBytes());
    if (!back.Equals(s))
        std::abort();
    return 0;
}
