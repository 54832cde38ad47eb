// Reads the input as a machine font; whatever loads must save, predict its saved size, load
// again and save to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"

namespace {

// Aborting rather than throwing keeps a failed check from being swallowed by the gs::Exception
// handlers around some of the calls.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "machine_font_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMemoryStream in(data, size);
    gs::TMachineFont font;
    try {
        if (!font.LoadFromStream(in))
            return 0;
    } catch (const gs::Exception&) {
        // Only a load that throws gets this check; one that returns false ends the run above
        // without it.
        if (!font.IsEmpty() || font.FileSize() != 0)
            Fail("a failed load left a font behind");
        return 0;
    }

    gs::TMemoryStream first;
    try {
        if (!font.SaveToStream(first))
            Fail("a loaded font did not save");
    } catch (const gs::Exception& e) {
        // The font was already accepted, so an exception while saving counts as a failure, unlike
        // one from the first load.
        Fail(e.what());
    }
    if (font.FileSize() != first.Size())
        Fail("the predicted file size differs from the saved one");

    gs::TMachineFont again;
    gs::TMemoryStream second;
    try {
        // Saving moved the position on, so the reload must start from the beginning.
        first.SetPosition(0);
        if (!again.LoadFromStream(first))
            Fail("the saved font did not load");
        if (!again.SaveToStream(second))
            Fail("the reloaded font did not save");
    } catch (const gs::Exception& e) {
        Fail(e.what());
    }
    // The two saves are compared with each other, not with the input, so input bytes that a save
    // writes differently are still accepted.
    if (second.Bytes() != first.Bytes())
        Fail("the second save differs from the first");
    return 0;
}
