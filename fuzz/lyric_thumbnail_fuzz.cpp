// The large thumbnail blob of a Lyric font's style row, as a database hands it over: any bytes
// either name a character of the font as its sample or change nothing, never more than that.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "lyric/LargeThumbnailBlob.h"

namespace {

// Two characters with pictures: the blob can only ever point at one of them.
void AddPicture(gs::TMachineFont& font, int code, uint32_t colour)
{
    uint32_t pixels[12];
    for (uint32_t& p : pixels)
        p = colour;
    font.SetCharPicture(gs::NewLogoInfo(4, 3), pixels, false, "", code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMachineFont font;
    font.NewFont(1);
    AddPicture(font, 65, 0xFF0000FF);
    AddPicture(font, 66, 0x00FF00FF);
    try {
        gs::MatchLargeThumbnailBlob(font, std::span<const uint8_t>(data, size));
    } catch (const gs::Exception&) {
        std::abort(); // a bad blob costs the sample character, it is never an error
    }
    int sample = -1;
    font.FindSampleChar(sample);
    if (sample != 65 && sample != 66)
        std::abort();
    return 0;
}
