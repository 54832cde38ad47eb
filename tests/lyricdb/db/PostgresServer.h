#pragma once
// A private PostgreSQL server for the tests: its own data folder and socket folder under /tmp,
// listening on no TCP address. A watchdog shell stops the server and removes its folder when the
// test program ends, however it ends.
//
// The server programs are found through `pg_config --bindir`. Without them the PostgreSQL tests
// are skipped, unless GLYPHSMITH_REQUIRE_POSTGRESQL=1 says that they must run (./test installs
// the server and sets it): then a missing or failing server fails the tests.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace gs::test {

class PostgresServer {
public:
    enum class Outcome { Started, Skip, Fail };

    // The folder of initdb and postgres; empty when pg_config is missing or says nothing.
    static std::string BinDir()
    {
        std::string out;
        if (FILE* p = popen("pg_config --bindir 2>/dev/null", "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, p))
                out += buffer;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
            out.pop_back();
        return out;
    }

    static bool Required()
    {
        const char* v = std::getenv("GLYPHSMITH_REQUIRE_POSTGRESQL");
        return v && std::string(v) == "1";
    }

    // Starts the server; why says what went wrong when it did not.
    Outcome Start(std::string& why)
    {
        namespace fs = std::filesystem;
        bin_ = BinDir();
        if (bin_.empty() || !fs::exists(fs::path(bin_) / "initdb") || !fs::exists(fs::path(bin_) / "postgres")) {
            why = "the PostgreSQL server programs were not found (pg_config --bindir gave \"" + bin_ + "\")";
            return Required() ? Outcome::Fail : Outcome::Skip;
        }
        why = Launch();
        return why.empty() ? Outcome::Started : Outcome::Fail;
    }

    void Stop()
    {
        if (dir_.empty())
            return;
        const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (std::system((as + bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w stop >/dev/null 2>&1").c_str()) != 0) {
            // Already gone: the watchdog cleans up after it.
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }

    ~PostgresServer() { Stop(); }

    std::string ConnectionString(const std::string& database) const
    {
        return "Provider=PostgreSQL;Host=" + dir_ + ";Port=" + std::to_string(port_) + ";Database=" + database +
               ";User ID=postgres";
    }

private:
    std::string Launch()
    {
        char pattern[] = "/tmp/gs-pg-XXXXXX";
        if (!mkdtemp(pattern))
            return "mkdtemp failed";
        dir_ = pattern;
        port_ = 20000 + int(getpid() % 20000);
        const bool root = geteuid() == 0;
        const std::string as = root ? "runuser -u postgres -- " : "";
        if (root && std::system(("chown postgres " + dir_).c_str()) != 0)
            return "cannot hand the folder to the postgres user";
        const std::string initdb = as + bin_ + "/initdb -D " + dir_ + "/data -A trust -U postgres --no-sync >" +
                                   dir_ + "/initdb.log 2>&1";
        if (std::system(initdb.c_str()) != 0)
            return "initdb failed: " + ReadLog("initdb.log");
        const std::string server = bin_ + "/postgres -D " + dir_ + "/data -k " + dir_ + " -p " +
                                   std::to_string(port_) + " -c listen_addresses= -c fsync=off";
        const std::string watchdog = server + " >" + dir_ + "/server.log 2>&1 & pg=$!; while [ -d /proc/" +
                                     std::to_string(getpid()) + " ] && kill -0 $pg 2>/dev/null; do sleep 0.3; done; "
                                     "kill -INT $pg 2>/dev/null; wait $pg; rm -rf " + dir_;
        const std::string launch = as + "sh -c '" + watchdog + "' </dev/null >/dev/null 2>&1 &";
        if (std::system(launch.c_str()) != 0)
            return "cannot start the server";
        const std::string socket = dir_ + "/.s.PGSQL." + std::to_string(port_);
        for (int i = 0; i < 300; ++i) {
            if (std::filesystem::exists(socket)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "the server did not come up: " + ReadLog("server.log");
    }

    std::string ReadLog(const std::string& name) const
    {
        std::ifstream in(dir_ + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string bin_;
    std::string dir_;
    int port_ = 0;
};

// Starts the server in a test: skips or fails as PostgresServer::Start decides.
#define GS_START_POSTGRES(server)                                                                   \
    do {                                                                                            \
        std::string why_;                                                                           \
        switch ((server).Start(why_)) {                                                             \
        case ::gs::test::PostgresServer::Outcome::Skip: GTEST_SKIP() << why_ << "; skipping";      \
        case ::gs::test::PostgresServer::Outcome::Fail: FAIL() << why_;                            \
        case ::gs::test::PostgresServer::Outcome::Started: break;                                   \
        }                                                                                           \
    } while (0)

} // namespace gs::test
