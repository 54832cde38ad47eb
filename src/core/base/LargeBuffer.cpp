#include "base/LargeBuffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gs {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block is not worth the hint: most of it would lie outside whole huge pages.
constexpr size_t kHugeWorthwhile = 4 * kHugePage;

} // namespace

void AdviseHugePages(void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kHugeWorthwhile)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint; failure is harmless
#else
    (void)data;
    (void)bytes;
#endif
}

std::shared_ptr<uint8_t[]> AllocLargeBytes(size_t bytes)
{
    // From the ordinary heap, not aligned to huge pages: a block freed and asked for again (a
    // program that opens one font after another) is then reused without new page faults.
    auto p = std::make_shared_for_overwrite<uint8_t[]>(bytes);
    AdviseHugePages(p.get(), bytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The pages in one call instead of a fault each as the block is first written (a read of a
    // large font fills it at once anyway). A hint: an older kernel refuses it, harmlessly.
    if (bytes >= kHugeWorthwhile) {
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(p.get()) + 4095) & ~uintptr_t(4095);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p.get()) + bytes) & ~uintptr_t(4095);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
    return p;
}

} // namespace gs
