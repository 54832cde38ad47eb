#pragma once
// A private PostgreSQL server for the tests: its own data folder and socket folder under /tmp,
// listening on no TCP address. A watchdog shell stops the server and removes its folder when the
// test program ends, however it ends.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace gs::test {

class PostgresServer {
public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

    static bool Available()
    {
        namespace fs = std::filesystem;
        return fs::exists(fs::path(kBin) / "initdb") && fs::exists(fs::path(kBin) / "postgres");
    }

    // Empty when the server started; otherwise what went wrong.
    std::string Start()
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
        const std::string initdb = as + kBin + "/initdb -D " + dir_ + "/data -A trust -U postgres --no-sync >" +
                                   dir_ + "/initdb.log 2>&1";
        if (std::system(initdb.c_str()) != 0)
            return "initdb failed: " + ReadLog("initdb.log");
        const std::string server = std::string(kBin) + "/postgres -D " + dir_ + "/data -k " + dir_ + " -p " +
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

    void Stop()
    {
        if (dir_.empty())
            return;
        const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
        std::system((as + kBin + "/pg_ctl -D " + dir_ + "/data -m fast -w stop >/dev/null 2>&1").c_str());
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
    std::string ReadLog(const std::string& name) const
    {
        std::ifstream in(dir_ + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
    int port_ = 0;
};

} // namespace gs::test
