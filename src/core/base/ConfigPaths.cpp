#include "base/ConfigPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace gs {

namespace {

// An unset or empty variable counts as missing.
const char* EnvValue(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::filesystem::path HomeDir()
{
    if (const char* home = EnvValue("HOME"))
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    // No home at all: a folder relative to the working directory still works.
    return ".";
}

// The XDG variables count only when they hold absolute paths.
std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome)
{
    if (const char* v = EnvValue(variable)) {
        std::filesystem::path p(v);
        if (p.is_absolute())
            return p;
    }
    return HomeDir() / fallbackUnderHome;
}

} // namespace

std::filesystem::path ConfigDir()
{
    if (const char* v = EnvValue("GLYPHSMITH_CONFIG_DIR"))
        return v;
    return XdgDir("XDG_CONFIG_HOME", ".config") / "glyphsmith";
}

std::filesystem::path XdgDataHome()
{
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path UserDataDir()
{
    return XdgDataHome() / "glyphsmith";
}

} // namespace gs
