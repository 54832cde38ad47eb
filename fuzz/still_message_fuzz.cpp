// Chyron still-store messages from outside data.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "base/Stream.h"
#include "pictures/StillStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMemoryStream stream(data, size);
    gs::TChyronStillStore store;
    try {
        store.ReadStillMessage(stream);
    } catch (const std::exception&) {
        if (!store.IsEmpty() || store.Pixels())
            std::abort(); // a failed read leaves the store empty
        return 0;
    }
    if (store.IsEmpty())
        std::abort();
    // Every pixel is defined: touch the last one.
    volatile uint32_t last = store.Pixels()[store.Info().PixelCount() - 1];
    (void)last;
    return 0;
}
