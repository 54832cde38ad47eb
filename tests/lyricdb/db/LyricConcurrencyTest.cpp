// Two clients, each with connections of its own, save new fonts into one database at the same
// time: every font gets a record number of its own, and every picture file belongs to the record
// that names it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "LyricEngines.h"
#include "LyricFonts.h"
#include "PostgresServer.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace gs {
namespace {

// Seed numbers the fonts in steps of 100 per client: client 0 uses 0 to 49 and client 1 uses 100
// to 149. More than 100 saves each would make the seeds overlap.
constexpr int kClients = 2;
constexpr int kSavesEach = 50;

uint32_t Seed(int client, int save) { return uint32_t(client * 100 + save); }

// Runs the clients as threads against one new database, and checks the results in this thread once
// both have ended.
void TwoClientsSaveNewFontsAtOnce(const test::Engine& engine, TLyricLayout layout, const fs::path& dir)
{
    const std::string conn = engine.NewDatabase(layout);
    const std::string format = (dir / "Pic" / "%.4d").string();
    struct Saved {
        int client, save, record;
        std::string folder;
    };
    // Each thread writes to the slot of its own id and the main thread reads after join, so no
    // lock is needed.
    std::vector<Saved> saved[kClients];
    std::string errors[kClients];
    std::atomic<int> waiting{kClients};
    const auto client = [&](int id) {
        // Both start together.
        --waiting;
        // Spins until the last thread has counted down, from 2 over 1 to 0, so that neither client
        // gets a head start.
        while (waiting > 0)
            std::this_thread::yield();
        for (int i = 0; i < kSavesEach; ++i) {
            auto font = test::PictureFont(Seed(id, i));
            font->SetFileHeaderName(Format("client %d font %d", id, i));
            TLyricSaveRequest request;
            request.FolderFormatString = format;
            std::string folder;
            // -1 asks for a new record; the save puts the number it took into record and the
            // folder it used into folder.
            int record = -1;
            try {
                SaveToLyric(*font, conn, request, folder, record);
                saved[id].push_back({id, i, record, folder});
            } catch (const std::exception& e) {
                // An exception that left the thread function would end the whole program. It is
                // noted instead, and the loop goes on, so one run shows each save that failed.
                errors[id] += Format("save %d: %s\n", i, e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < kClients; ++id)
        threads.emplace_back(client, id);
    for (auto& t : threads)
        t.join();
    for (int id = 0; id < kClients; ++id)
        EXPECT_EQ(errors[id], "") << "client " << id;

    // The sets span both clients. insert().second is false for a value already there, which shows
    // a number or a path handed out twice.
    std::set<int> records;
    std::set<std::string> paths;
    for (int id = 0; id < kClients; ++id) {
        ASSERT_EQ(saved[id].size(), size_t(kSavesEach));
        for (const Saved& s : saved[id]) {
            SCOPED_TRACE(Format("client %d font %d, record %d", s.client, s.save, s.record));
            EXPECT_TRUE(records.insert(s.record).second) << "record number taken twice";
            // The folder has to carry the final number: record 7 belongs in Pic/0007.
            EXPECT_EQ(s.folder, Format(format.c_str(), s.record));
            TMachineFont loaded;
            loaded.NewFont(0);
            int count = 0;
            ASSERT_TRUE(LoadFromLyric(loaded, conn, s.record, count));
            EXPECT_EQ(count, 2);
            EXPECT_EQ(loaded.FileHeaderName(), Format("client %d font %d", s.client, s.save));
            // The font is built again from its seed. Comparing the pixels shows that a file holds
            // this client's picture and not one the other client wrote under the same name.
            const auto own = test::PictureFont(Seed(s.client, s.save));
            for (int code : {65, 66}) {
                EXPECT_EQ(test::LetterPixels(loaded, code), test::LetterPixels(*own, code)) << code;
                const std::string& path = loaded.FileNames[size_t(code)];
                EXPECT_EQ(fs::path(path).parent_path().string(), s.folder) << code;
                EXPECT_TRUE(paths.insert(path).second) << path << " belongs to two records";
            }
        }
    }
    TLyricConnection c(conn);
    // Two clients with 50 saves each must leave 100 fonts, so a lost or doubled style row shows
    // even if each load above worked.
    EXPECT_EQ(ListLyricFonts(c).size(), size_t(kClients * kSavesEach));
}

TEST(LyricConcurrency, TwoClientsSaveNewFontsIntoOneSqliteFile)
{
    test::TempDir dir;
    const test::Engine engine = test::SqliteEngine(dir / "");
    for (TLyricLayout layout : {llRow, llColumn}) {
        SCOPED_TRACE(layout == llRow ? "row layout" : "column layout");
        TwoClientsSaveNewFontsAtOnce(engine, layout, dir / (layout == llRow ? "row" : "column"));
    }
}

TEST(LyricConcurrency, TwoClientsSaveNewFontsIntoOnePostgresDatabase)
{
    test::PostgresServer server;
    GS_START_POSTGRES(server);
    test::TempDir dir;
    // One server serves both layouts; each run makes a new database on it, so records of the first
    // layout cannot count in the second.
    const test::Engine engine = test::PostgresEngine(server);
    for (TLyricLayout layout : {llRow, llColumn}) {
        SCOPED_TRACE(layout == llRow ? "row layout" : "column layout");
        TwoClientsSaveNewFontsAtOnce(engine, layout, dir / (layout == llRow ? "row" : "column"));
    }
    server.Stop();
}

} // namespace
} // namespace gs
