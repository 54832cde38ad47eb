/*
 * Keeps a single pending read, a path with its future, behind one mutex; PreloadFont fills it and
 * TakePreloadedFont empties it.
 */
#include "fonts/FontPreload.h"

#include <future>
#include <mutex>

namespace gs {

namespace {

struct Preload {
    std::filesystem::path path;
    std::future<std::unique_ptr<TMachineFont>> font;
};

std::mutex& PreloadLock()
{
    static std::mutex lock;
    return lock;
}

// The future's destructor waits for a read nobody took, so the program never ends under it.
Preload& Pending()
{
    static Preload pending;
    return pending;
}

} // namespace

void PreloadFont(const std::filesystem::path& path)
{
    // The path is captured by value because the read outlives this call.
    auto font = std::async(std::launch::async, [path] {
        auto f = std::make_unique<TMachineFont>();
        f->LoadFromFile(path);
        return f;
    });
    std::lock_guard guard(PreloadLock());
    // Assigning over a future nobody took waits for its read to end, with the lock held.
    Pending() = Preload{path, std::move(font)};
}

std::unique_ptr<TMachineFont> TakePreloadedFont(const std::filesystem::path& path)
{
    std::future<std::unique_ptr<TMachineFont>> font;
    {
        std::lock_guard guard(PreloadLock());
        if (!Pending().font.valid() || Pending().path != path)
            return nullptr;
        font = std::move(Pending().font);
        Pending().path.clear();
    }
    // Waits outside the lock, so a slow read does not block other callers.
    return font.get();
}

} // namespace gs
