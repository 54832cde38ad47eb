#include "base/LargeBuffer.h"

#include <new>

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
    if (bytes < kHugeWorthwhile)
        return std::make_shared_for_overwrite<uint8_t[]>(bytes);
    constexpr std::align_val_t align{kHugePage};
    auto* p = static_cast<uint8_t*>(::operator new[](bytes, align));
    AdviseHugePages(p, bytes);
    return std::shared_ptr<uint8_t[]>(p, [](uint8_t* q) { ::operator delete[](q, align); });
}

} // namespace gs
