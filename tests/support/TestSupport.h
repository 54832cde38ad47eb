#pragma once
// Helpers shared by the tests: a temporary folder that removes itself, whole-file helpers, and
// running glyphsmith-cli as a process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gs::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
    // The last line of standard error, without its line break.
    std::string lastErrorLine() const;
};

// Runs glyphsmith-cli with the arguments (no shell in between).
CliResult RunCli(const std::vector<std::string>& args);
// Runs any program the same way, with the named environment variables removed.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& unsetEnvironment = {});

} // namespace gs::test
