// The command-line tool and the inputs other programs can spoil: a named pipe given as input, a
// picture truncated while it is read, a font that can be read only in part.
#include <gtest/gtest.h>

#include "../core/fonts/FontBuilder.h"
#include "base/Stream.h"
#include "pictures/Targa.h"
#include "support/FifoGuard.h"
#include "support/TestSupport.h"

#include <csignal>
#include <thread>
#include <unistd.h>

using namespace gs;
using namespace gs::test;

TEST(InputSafety, ANamedPipeIsRefusedWithoutWaiting)
{
    TempDir dir;
    for (const char* name : {"pipe.fnt", "pipe.tga"}) {
        FifoGuard fifo(dir / name);
        ASSERT_TRUE(fifo.Made());
        const std::string in = fifo.Path().string();
        const std::vector<std::vector<std::string>> commands = {
            {"info", in},
            {"thumbnail", in, (dir / "out.png").string()},
            {"picture-info", in},
            {"resample", in, (dir / "out.tga").string(), "2", "2"},
            {"convert", in, (dir / "out.bmp").string()},
        };
        for (const auto& args : commands) {
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << name << ": " << r.err;
        }
        EXPECT_FALSE(fifo.Released()) << name << ": a command blocked opening the pipe";
        EXPECT_FALSE(fifo.ReaderPresent());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tga"));
}

TEST(InputSafety, AFontReadOnlyInPartGetsNoThumbnail)
{
    TempDir dir;
    FontBuilder b;
    b.AddRGBA(65, 6, 9);
    b.AddExt(66, 20, 30);
    b.AddExt(67, 20, 30);
    std::vector<uint8_t> bytes = b.Build();
    WriteFile(dir / "whole.fnt", bytes);
    ASSERT_EQ(RunCli({"thumbnail", (dir / "whole.fnt").string(), (dir / "whole.png").string()}).status, 0);
    bytes.erase(bytes.end() - 100, bytes.end()); // inside the last extended record
    WriteFile(dir / "cut.fnt", bytes);
    const std::string font = (dir / "cut.fnt").string();
    const CliResult r = RunCli({"thumbnail", font, (dir / "out.png").string()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.lastErrorLine(), "Error loading Character Data: " + font);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

TEST(InputSafety, APictureTruncatedWhileItIsResampledKillsNothing)
{
    // Rows of an input Targa used to be read from a mapping of the file as the output was
    // written: truncating the file then raised SIGBUS. The output's temporary file appearing
    // shows the writing has begun; that is when the input is cut.
    TempDir dir;
    const int w = 1500, h = 1500;
    TLogoInfo info = NewTGALogoInfo(w, h);
    PixelBuffer pixels = AllocPixels(size_t(w) * h);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        pixels[i] = uint32_t(i * 2654435761u);
    TMemoryStream s;
    WriteTarga(info, pixels.get(), s);
    s.SaveToFile(dir / "in.tga");

    CliResult r;
    std::thread run([&] {
        r = RunCli({"resample", (dir / "in.tga").string(), (dir / "out.tga").string(), "1500", "1500"});
    });
    bool cut = false;
    for (int i = 0; i < 20000 && !cut; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(".out.tga.", 0) == 0) {
                std::filesystem::resize_file(dir / "in.tga", 18);
                cut = true;
                break;
            }
        if (!cut)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.join();
    ASSERT_TRUE(cut) << "the output was never begun: " << r.err;
    EXPECT_NE(r.status, 128 + SIGBUS) << "killed by SIGBUS";
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.err;
}
