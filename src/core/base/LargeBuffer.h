#pragma once
// Memory for large blocks that are filled in one go (a whole font file, a resampled picture).
// A fresh block of tens of megabytes otherwise spends much of its time in page faults, one for
// every 4 KB; where the system offers it, such blocks are backed by 2 MB pages instead.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace gs {

// A hint that the 2 MB-aligned part of [data, data + bytes) may use huge pages; nothing for
// small blocks or where the system has no such pages.
void AdviseHugePages(void* data, size_t bytes);

// Uninitialised bytes, advised as above.
std::shared_ptr<uint8_t[]> AllocLargeBytes(size_t bytes);

} // namespace gs
