#pragma once
// Fonts on disk for the browser tests, and the private folders (config, cache, trash) the test
// program runs with.
#include "../../core/fonts/FontBuilder.h"
#include "../GuiFixtures.h"
#include "support/TestSupport.h"

#include <QString>
#include <filesystem>
#include <utime.h>

namespace gs::test {

// The folders that main() sets up: $GLYPHSMITH_CONFIG_DIR, $XDG_CACHE_HOME, $XDG_DATA_HOME.
struct TBrowserEnv {
    std::filesystem::path config, cache, data;
};
const TBrowserEnv& BrowserEnv();

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A font with `chars` RGBA characters (codes 0.., each w x h) and the given header names.
inline std::vector<uint8_t> FontWithChars(int chars, uint16_t w = 6, uint16_t h = 9, const std::string& name = "Font",
                                          const std::string& effect = "")
{
    FontBuilder b;
    b.fileHeaderName = name;
    b.effectName = effect;
    for (int c = 0; c < chars; ++c)
        b.AddRGBA(c, w, h, uint32_t(c + 1));
    return b.Build();
}

// Gives the file the modification time when (whole seconds).
inline void SetMTime(const std::filesystem::path& p, time_t when)
{
    utimbuf times{when, when};
    ASSERT_EQ(::utime(p.c_str(), &times), 0);
}

inline std::filesystem::path WriteFont(const std::filesystem::path& dir, const std::string& name,
                                       const std::vector<uint8_t>& bytes)
{
    const auto path = dir / name;
    WriteFile(path, bytes);
    return path;
}

} // namespace gs::test
