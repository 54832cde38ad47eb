#pragma once
// A machine font read on a thread of its own, so that reading a large font overlaps what the
// program does meanwhile: the editor starts Qt and builds its window while the font named on its
// command line is read.
#include <filesystem>
#include <memory>

#include "fonts/MachineFont.h"

namespace gs {

// Starts reading the font at path (one at a time: a later call replaces an earlier one that was
// never taken, which is still read to its end).
void PreloadFont(const std::filesystem::path& path);

// The font preloaded from exactly this path, waiting for the read to end; null when none was
// started for it or it was already taken. A failed read raises here what LoadFromFile would have
// raised, so the caller handles it as it handles its own reads.
std::unique_ptr<TMachineFont> TakePreloadedFont(const std::filesystem::path& path);

} // namespace gs
