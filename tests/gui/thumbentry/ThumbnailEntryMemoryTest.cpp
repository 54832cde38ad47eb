// Reading hostile thumbnail cache entries costs little memory. A program of its own: every heap
// allocation of the process is counted while an entry is read, so the peak is measured, not
// guessed from the time it takes.
#include "features/browser/ThumbnailCache.h"
#include "pictures/PngFile.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define GS_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GS_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long long> gCurrent{0};
std::atomic<long long> gPeak{0};

void Allocated(size_t size)
{
    if (!gCounting.load(std::memory_order_relaxed))
        return;
    const long long now = gCurrent.fetch_add((long long)size) + (long long)size;
    long long peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void Freed(size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gCurrent.fetch_sub((long long)size);
}

} // namespace

#ifdef GS_COUNT_WITH_SANITIZER_HOOKS
// The sanitizer runtime's allocator interface (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {
void MallocHook(const volatile void*, size_t size) { Allocated(size); }
void FreeHook(const volatile void* p) { Freed(__sanitizer_get_allocated_size(p)); }
const int gHooks = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
} // namespace
#else
// Without a sanitizer, the C allocator itself is wrapped (glibc's own entry points underneath).
#include <malloc.h>
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    if (p)
        Allocated(malloc_usable_size(p));
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    if (p)
        Allocated(malloc_usable_size(p));
    return p;
}
void* realloc(void* old, size_t size)
{
    const size_t before = old ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, size);
    if (p) {
        Freed(before);
        Allocated(malloc_usable_size(p));
    }
    return p;
}
void free(void* p)
{
    if (p)
        Freed(malloc_usable_size(p));
    __libc_free(p);
}
}
#endif

namespace {

// The peak of heap memory in use above the start while body runs, in bytes.
template <class Body>
long long PeakAllocation(Body body)
{
    gCurrent = 0;
    gPeak = 0;
    gCounting = true;
    body();
    gCounting = false;
    return gPeak.load();
}

QByteArray ReadSeed(const char* name)
{
    QFile f(QStringLiteral(GLYPHSMITH_FUZZ_CORPUS "/gui_thumbnail_entry/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

constexpr long long kBound = 4ll << 20; // a 1024 x 1024 entry decodes into 4 MB

gs::gui::TThumbFileFacts SeedFacts()
{
    gs::gui::TThumbFileFacts facts;
    facts.path = QStringLiteral("/fonts/a font.fnt");
    facts.mtime = 1700000000;
    facts.size = 4242;
    return facts;
}

// The entry read as the browser reads it, with the peak of the allocations meanwhile.
QImage ReadEntry(const QByteArray& bytes, long long& peak)
{
    QImage image;
    peak = PeakAllocation([&] {
        QBuffer entry;
        entry.setData(bytes);
        entry.open(QIODevice::ReadOnly);
        image = gs::gui::CurrentThumbnail(entry, SeedFacts());
    });
    return image;
}

} // namespace

TEST(ThumbnailEntryMemory, AHostileEntryIsAMissWithinAFixedBound)
{
    // The regression seed: a text chunk whose length field lies far beyond the file's end.
    for (const char* seed : {"text-length-past-end.png", "truncated.png", "stale-entry.png"}) {
        const QByteArray bytes = ReadSeed(seed);
        ASSERT_FALSE(bytes.isEmpty()) << seed;
        long long peak = 0;
        EXPECT_TRUE(ReadEntry(bytes, peak).isNull()) << seed;
        EXPECT_LT(peak, kBound) << seed << ": " << peak << " bytes at the peak";
    }
}

TEST(ThumbnailEntryMemory, AMatchingEntryStillDecodes)
{
    long long peak = 0;
    EXPECT_FALSE(ReadEntry(ReadSeed("current-entry.png"), peak).isNull());
    EXPECT_GT(peak, 0) << "the counting hook sees allocations";
    EXPECT_LT(peak, kBound);
}
