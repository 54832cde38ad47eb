/*
 * Gives tests a scratch folder, whole-file reads and writes that throw on failure, and a way to
 * run a program and collect its result. RunCli passes its arguments to RunProgram, which forks,
 * sends the child's output to files in a TempDir, waits, then reads them into a CliResult. That
 * folder goes when RunProgram returns, so the result holds copies of the text.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace gs::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphsmith-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and names the real folder
    // only after the call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, remove_all does not throw a filesystem error out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string CliResult::lastErrorLine() const
{
    std::string s = err;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    // "a\nb\n" has been trimmed to "a\nb" here, which gives "b"; empty text stays empty.
    const auto nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

static std::string slurp(int fd)
{
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    return text;
}

CliResult RunCli(const std::vector<std::string>& args) { return RunProgram(GLYPHSMITH_CLI_PATH, args); }

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& unsetEnvironment)
{
    // Files, unlike pipes, cannot fill up and stall the child while the parent sits in waitpid.
    TempDir scratch;
    const auto outPath = scratch / "stdout";
    const auto errPath = scratch / "stderr";
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& name : unsetEnvironment)
            ::unsetenv(name.c_str());
        std::vector<char*> argv;
        std::string exe = program;
        argv.push_back(exe.data());
        // argv points into exe and copy, so neither may change before execv.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliResult r;
    // Death by signal 9 gives 137; a failed execv shows up as 127.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const int out = ::open(outPath.c_str(), O_RDONLY);
    const int err = ::open(errPath.c_str(), O_RDONLY);
    r.out = slurp(out);
    r.err = slurp(err);
    ::close(out);
    ::close(err);
    return r;
}

} // namespace gs::test
