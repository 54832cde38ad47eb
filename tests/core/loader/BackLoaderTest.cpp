// The background loader and the shared thumbnail font it fills.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/fonts/FontBuilder.h"
#include "core/fonts/FontTestHelpers.h"
#include "fonts/BackLoader.h"
#include "fonts/MachineFont.h"
#include "pictures/Resample.h"
#include "support/TestSupport.h"

namespace gs {
namespace {

using test::FontBuilder;
using test::RunWord;

// Polls the way the user interface does; gives up after a generous while so a hang fails the
// test instead of blocking the run.
// Generous: under ThreadSanitizer on a loaded machine a large font takes many seconds. The thread
// raises Finished just before it lowers Loading, so both are awaited.
bool WaitFinished(TTNMachineFont& tn)
{
    // The steady clock does not jump when the system time is changed, so the two minutes hold
    // either way.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!(tn.Finished && !tn.Loading) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Both flags are read again after the loop, so a load that ends right at the deadline still
    // counts. False means the time ran out.
    return tn.Finished && !tn.Loading;
}

std::string WriteFont(const test::TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const auto path = dir / name;
    test::WriteFile(path, bytes);
    return path.string();
}

// Locks the mutex of the slots itself, so it may be called while a loader is still filling them,
// as the cancel test does from a second thread.
size_t PictureCount(TTNMachineFont& tn)
{
    std::lock_guard guard(tn.Pictures().Mutex);
    size_t n = 0;
    for (const auto& p : tn.Pictures().Slots)
        n += p != nullptr;
    return n;
}

TSubPalette TestPalette()
{
    TSubPalette p{};
    // The values wrap at 256: entry 80 is 240 + 17 = 257, stored as 1. As 3 is odd, no two of the
    // 128 entries are equal, so a wrong palette index shows up as a wrong colour.
    for (size_t i = 0; i < 128; ++i)
        p[i] = uint8_t(i * 3 + 17);
    return p;
}

TEST(BackLoader, LoadsEverySectionAndFitsEveryPicture)
{
    FontBuilder b = test::RichFont();
    // The first three runs make a row of 32 + 32 + 30 = 94 pixels, and RunWord(3, 1) leads on to a
    // second, shorter row. At 94 pixels the character is wider than the box of 26, so it must be
    // shrunk.
    b.AddRunLength(100, {RunWord(1, 32, 255, 5), RunWord(1, 32, 255, 6), RunWord(1, 30, 200, 7), RunWord(3, 1),
                         RunWord(1, 20, 255, 8)});
    b.trailing = {9, 9, 9};
    const std::vector<uint8_t> bytes = b.Build();
    test::TempDir dir;
    const std::string file = WriteFont(dir, "rich.fnt", bytes);
    const TSubPalette palette = TestPalette();

    TTNMachineFont tn;
    tn.Open(file, 26, 34, &palette, 1);
    ASSERT_TRUE(WaitFinished(tn));
    EXPECT_EQ(tn.Status(), 0);
    EXPECT_EQ(tn.StatusText(), "");
    EXPECT_EQ(tn.FileHeaderName(), "Test Font");
    EXPECT_EQ(tn.EffectName(), " Plain");
    EXPECT_EQ(tn.TotalBytes(), int32_t(bytes.size()));
    EXPECT_EQ(tn.LoadedBytes(), int32_t(bytes.size() - 3)); // the trailing bytes are not read
    EXPECT_TRUE(tn.PicturesChanged);
    EXPECT_TRUE(tn.PresenceChanged);
    EXPECT_FALSE(tn.StatusChanged);

    // Every character the reader of whole fonts sees, fitted the same way.
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, bytes));
    // Both mutexes are held for the whole comparison, because the raw picture pointers taken from
    // the slots are used until the loop ends.
    std::lock_guard presenceGuard(tn.Presence().Mutex);
    std::lock_guard picturesGuard(tn.Pictures().Mutex);
    for (int code = 0; code < kMachineFontChars; ++code) {
        // Presence and picture are compared separately: presence follows the cfDefined flag, while
        // a picture is expected exactly where CreateLetter returns a letter.
        EXPECT_EQ(tn.Presence().Slots[size_t(code)], (font.GetCharInfo(code).Flags & cfDefined) != 0) << code;
        const TLogo* picture = tn.Pictures().Slots[size_t(code)].get();
        auto letter = font.CreateLetter(code, &palette);
        // An assertion, not an expectation, because the picture is dereferenced below once the
        // letter is known to exist.
        ASSERT_EQ(picture != nullptr, letter != nullptr) << code;
        if (!letter)
            continue;
        TLogoInfo info;
        PixelBuffer pixels;
        // FitLogo takes the box as 34, 26, the reverse of the 26, 34 given to Open. Swapping them
        // here would allow a width of 34 and break the comparison.
        FitLogo(letter->Info(), letter->Pixels(), info, true, 34, 26, pixels);
        ASSERT_EQ(picture->GetWidth(), info.Width) << code;
        ASSERT_EQ(picture->GetHeight(), info.Height) << code;
        EXPECT_EQ(picture->Info().Format, fmRGBA);
        EXPECT_TRUE(std::equal(pixels.get(), pixels.get() + info.PixelCount(), picture->Pixels())) << code;
        EXPECT_LE(picture->GetWidth(), 26);
        EXPECT_LE(picture->GetHeight(), 34);
    }
    EXPECT_EQ(tn.Pictures().Slots[100]->GetWidth(), 26); // 94 x 2 fitted into 26 x 34
}

TEST(BackLoader, SampleCharacterIsHandedOverAsAGreyPicture)
{
    FontBuilder b;
    b.SetSample(1, 5, 4, 2, 3);
    test::TempDir dir;
    TTNMachineFont tn;
    tn.Open(WriteFont(dir, "sample.fnt", b.Build()), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    EXPECT_TRUE(tn.SampleReady());
    EXPECT_FALSE(tn.NoSample());
    EXPECT_EQ(tn.SampleHeader(), (std::array<uint16_t, 5>{1, 5, 4, 2, 3}));
    auto bitmap = tn.SamplePicture();
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), 5);
    ASSERT_EQ(bitmap->Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Expected grey keeps the top three bits of the sample byte. For x = 4, y = 3 the
            // index is 19, 19 * 31 = 589 wraps to 77 (0x4D), and the mask leaves 0x40, so the
            // pixel is 0x404040.
            const uint32_t grey = uint8_t((y * 5 + x) * 31) & 0xE0;
            EXPECT_EQ(bitmap->PixelRGB(x, y), grey << 16 | grey << 8 | grey) << x << "," << y;
        }

    // Without a sample: the flag, and no picture.
    FontBuilder none;
    // The same object is opened again, so the flags and picture of the first sample must be gone.
    // The wait also relies on Open not returning with the earlier run's Finished still raised and
    // Loading lowered.
    tn.Open(WriteFont(dir, "none.fnt", none.Build()), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    EXPECT_TRUE(tn.NoSample());
    EXPECT_FALSE(tn.SampleReady());
    EXPECT_FALSE(tn.SamplePicture());

    // A sample header of zero width gives no picture either.
    FontBuilder flat;
    flat.SetSample(1, 0, 4, 1, 1);
    tn.Open(WriteFont(dir, "flat.fnt", flat.Build()), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    // The header counts as ready even though no picture can be made from it, so a caller has to
    // test the picture for null as well as the flag.
    EXPECT_TRUE(tn.SampleReady());
    EXPECT_FALSE(tn.SamplePicture());
}

TEST(BackLoader, FailuresEndWithTheStatusOfTheirSection)
{
    // One font with every section filled, so that a cut inside a section leaves the ones before it
    // whole and the status can only come from the section that was cut.
    FontBuilder base;
    base.AddRunLength(65, {RunWord(1, 4, 255, 1)});
    base.kerning.assign(100, 1);
    base.AddSpecial(65, 60);
    base.dir[65].flags = 0x4A;
    base.SetPlacement();
    base.SetSample(1, 10, 10, 0, 0);
    const std::vector<uint8_t> full = base.Build();
    // Section ends in file order: 2184 bytes of fixed data, then encoded data, 100 bytes of
    // kerning, special characters, 768 bytes of placement, and the sample last. A change to the
    // layout in FontBuilder must be followed here.
    const size_t encodedEnd = 2184 + base.encoded.size();
    const size_t kerningEnd = encodedEnd + 100;
    const size_t specialEnd = kerningEnd + base.special.size();
    const size_t placementEnd = specialEnd + 768;

    FontBuilder badOffset;
    badOffset.dir[65] = {0x42, 0, 0, 4}; // beyond the (empty) encoded data
    FontBuilder badSignature;
    badSignature.signature = {0, 0, 1, 0xF5};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int status;
        const char* text;
    };
    // Keeps the first n bytes of the full font. Passing the end of a section minus one drops just
    // the last byte of that section.
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(full.begin(), full.begin() + long(n)); };
    const Case cases[] = {
        {"short", std::vector<uint8_t>(2183, 0), 1, "Cannot handle File Format"},
        {"signature", badSignature.Build(), 1, "Cannot handle File Format"},
        {"directory", badOffset.Build(), 7, "Error loading Character Directory"},
        {"encoded", cut(encodedEnd - 1), 8, "Error loading Encoded Font Data"},
        {"kerning", cut(kerningEnd - 1), 9, "Error loading Kerning Data"},
        {"special", cut(specialEnd - 10), 10, "Error loading Special Character Data"},
        {"placement", cut(placementEnd - 1), 11, "Error loading Placement Table"},
        {"sample", cut(full.size() - 1), 12, "Error loading Sample Character Data"},
    };
    test::TempDir dir;
    // One object serves all the cases, so each Open also has to replace the status and text left
    // by the failure before it.
    TTNMachineFont tn;
    for (const Case& c : cases) {
        tn.Open(WriteFont(dir, std::string(c.name) + ".fnt", c.bytes), 26, 34, nullptr, 0);
        ASSERT_TRUE(WaitFinished(tn)) << c.name;
        EXPECT_EQ(tn.Status(), c.status) << c.name;
        EXPECT_EQ(tn.StatusText(), c.text) << c.name;
        EXPECT_TRUE(tn.StatusChanged) << c.name;
        // No picture appears even in the later cases, where the encoded data of character 65 was
        // read completely: a failing section stops the load before pictures are made.
        EXPECT_EQ(PictureCount(tn), 0u) << c.name;
    }
    // The names of the file header are published before the directory fails.
    tn.Open(WriteFont(dir, "names.fnt", badOffset.Build()), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    EXPECT_EQ(tn.FileHeaderName(), "Test Font");

    tn.Open((dir / "missing.fnt").string(), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    EXPECT_EQ(tn.Status(), 2);
    EXPECT_EQ(tn.StatusText(), "File not found");
    EXPECT_EQ(PictureCount(tn), 0u);
}

TEST(BackLoader, BrokenExtendedRecordKeepsWhatWasLoadedAndTheStatusClear)
{
    // Character 65 comes from the run-length data, 80 and 81 from extended records. The damage is
    // in the later record, so whatever precedes it should survive.
    FontBuilder b;
    b.AddRunLength(65, {RunWord(1, 4, 255, 1)});
    b.AddExt(80, 3, 3);
    b.AddExt(81, 3, 3);
    b.ext[81][3] ^= 1; // length no longer matches the dimensions
    test::TempDir dir;
    TTNMachineFont tn;
    tn.Open(WriteFont(dir, "ext.fnt", b.Build()), 26, 34, nullptr, 0);
    ASSERT_TRUE(WaitFinished(tn));
    // Unlike a failure in one of the numbered sections, a broken extended record ends the load
    // without an error status.
    EXPECT_EQ(tn.Status(), 0);
    std::lock_guard guard(tn.Pictures().Mutex);
    EXPECT_TRUE(tn.Pictures().Slots[65]);
    EXPECT_TRUE(tn.Pictures().Slots[80]);
    EXPECT_FALSE(tn.Pictures().Slots[81]);
}

// A font whose encoded data is about 5 MB: 150 run-length characters of 32 x 1000 pixels.
std::vector<uint8_t> LargeFont()
{
    FontBuilder b;
    std::vector<uint32_t> words;
    for (int row = 0; row < 1000; ++row) {
        // Eight runs of 4 pixels make the width of 32. With the word that ends the row that is
        // nine words of 4 bytes, so 1000 rows take 36,000 bytes and 150 characters 5,400,000.
        for (int i = 0; i < 8; ++i)
            words.push_back(RunWord(1, 4, uint32_t(100 + i), uint32_t(i + row) % 32));
        words.push_back(RunWord(3, 1));
    }
    // Codes 33 to 182 are 150 characters, the picture count the tests below expect of a complete
    // load.
    for (int code = 33; code < 183; ++code)
        b.AddRunLength(code, words);
    return b.Build();
}

TEST(BackLoader, ResetAndDestructionStopTheThreadWhileItLoads)
{
    test::TempDir dir;
    const std::string file = WriteFont(dir, "large.fnt", LargeFont());
    {
        TTNMachineFont tn;
        tn.Open(file, 26, 34, nullptr, 1);
        // Holds because the font is large; a small one could be loaded before this line is
        // reached.
        EXPECT_TRUE(tn.Loading);
        // The checks below follow without a wait, so Reset must have stopped the thread and
        // cleared its results by the time it returns.
        tn.Reset();
        EXPECT_FALSE(tn.Loading);
        EXPECT_FALSE(tn.Finished);
        EXPECT_EQ(tn.TotalBytes(), 0);
        EXPECT_EQ(PictureCount(tn), 0u);
        EXPECT_EQ(tn.FileHeaderName(), "");

        // Opening again replaces the running loader; the last one loads to the end.
        tn.Open(file, 26, 34, nullptr, 1);
        tn.Open(file, 26, 34, nullptr, 1);
        ASSERT_TRUE(WaitFinished(tn));
        EXPECT_EQ(PictureCount(tn), 150u);
        // This load is not awaited. The loop below ends after at most 20 short polls, so the
        // object can go out of scope with its thread still at work.
        tn.Open(file, 26, 34, nullptr, 1);
        // Polling while it loads: the readers' lock order, critical section first.
        for (int i = 0; i < 20 && tn.Loading; ++i) {
            tn.Lock();
            const int32_t loaded = tn.LoadedBytes();
            EXPECT_LE(loaded, tn.TotalBytes());
            {
                // The inner block gives the slot mutex back before Unlock, so the two locks are
                // released in the reverse of the order they were taken.
                std::lock_guard pictures(tn.Pictures().Mutex);
                tn.PicturesChanged = false;
            }
            tn.Unlock();
            // Sleeps with neither lock held, so the loader can go on between polls.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } // destroyed while loading (or just after): the thread is joined
    // Arriving here is the check itself: a destructor that hung or left the thread running would
    // end the test badly before this.
    SUCCEED();
}

TEST(BackLoader, LoadOnTheCallingThreadAndItsCancel)
{
    test::TempDir dir;
    const std::string file = WriteFont(dir, "large.fnt", LargeFont());
    std::atomic<bool> cancel{false};
    {
        TTNMachineFont tn;
        // Load does its work before it returns, so the flags are checked at once, with no wait.
        tn.Load(file, 26, 34, nullptr, 1, &cancel);
        EXPECT_TRUE(tn.Finished);
        EXPECT_FALSE(tn.Loading);
        EXPECT_TRUE(tn.Complete());
        EXPECT_EQ(PictureCount(tn), 150u);
    }
    // Cancelled from another thread while it reads: it returns with what it had.
    TTNMachineFont tn;
    std::thread stopper([&] {
        // Three pictures prove that the load is under way. Finished is tested too, since a load
        // that ended early would otherwise leave this loop, and the join below, waiting for ever.
        while (PictureCount(tn) < 3 && !tn.Finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cancel = true;
    });
    tn.Load(file, 26, 34, nullptr, 1, &cancel);
    stopper.join();
    EXPECT_TRUE(tn.Finished);
    EXPECT_FALSE(tn.Loading);
    // Finished is raised after a cancel as well and the status stays 0, so Complete is what tells
    // a cancelled load from a whole one.
    EXPECT_FALSE(tn.Complete());
    EXPECT_EQ(tn.Status(), 0);
    EXPECT_LT(PictureCount(tn), 150u);
}

} // namespace
} // namespace gs
