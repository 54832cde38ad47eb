/*
 * Checks the clipboard's picture list: adding, finding, selecting, deleting and altering items,
 * and the notifications this sends. Pictures are generated from a seed, so equal arguments give
 * equal pictures and another seed gives a different one. A Recorder hooks the three callbacks, and
 * taking its text empties it, so a check sees just the events since the previous take. Set-up
 * steps therefore come before the Recorder is attached or are followed by a discarded take. The
 * last test uses the shared program-wide clipboard instead of a local one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/Stream.h"
#include "core/fonts/FontBuilder.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"

using namespace gs;
using namespace gs::test;

namespace {

// The clipboard receives a bare pointer and takes the size from info, so pixels must hold width *
// height entries.
struct Picture {
    TLogoInfo info;
    std::vector<uint32_t> pixels;
};

// The arithmetic wraps at 32 bits by design: seed 1 gives 0x01000193 for pixel 0 and 0x9F377B4C
// for pixel 1. The seed's factor is odd, so two different seeds cannot give the same pixel 0.
Picture MakePicture(int w, int h, uint32_t seed)
{
    Picture p{NewLogoInfo(w, h), std::vector<uint32_t>(size_t(w) * h)};
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = seed * 0x01000193u + uint32_t(i) * 0x9E3779B9u;
    return p;
}

// Records the notifications in the order they arrive.
struct Recorder {
    std::vector<std::string> events;
    // The callbacks capture this object's address, so it has to stay in place while the clipboard
    // can notify; a copy would not receive the events.
    explicit Recorder(TLogoClipboard& c)
    {
        c.OnChanging = [this] { events.push_back("changing"); };
        c.OnChange = [this] { events.push_back("change"); };
        c.OnSelect = [this] { events.push_back("select"); };
    }
    // Joins the events with single spaces, as in "changing change select", and empties the list.
    // No events give an empty string.
    std::string take()
    {
        std::string s;
        for (const auto& e : events)
            s += (s.empty() ? "" : " ") + e;
        events.clear();
        return s;
    }
};

int Add(TLogoClipboard& c, const Picture& p, const std::string& file = "", const std::string& desc = "")
{
    return c.Add(p.info, p.pixels.data(), file, desc);
}

} // namespace

TEST(LogoClipboard, AddCopiesPictureAndSelectsIt)
{
    TLogoClipboard c;
    Recorder r(c);
    EXPECT_EQ(c.CurrentIndex(), -1);
    EXPECT_FALSE(c.HasCurrent());

    Picture a = MakePicture(3, 2, 1);
    EXPECT_EQ(Add(c, a, "/pics/a.tga", "Letter A"), 0);
    // The order matters to listeners: "changing" comes before the list is altered, "change" after
    // it, and the selection is reported last.
    EXPECT_EQ(r.take(), "changing change select");
    Picture b = MakePicture(2, 2, 2);
    EXPECT_EQ(Add(c, b), 1);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.CurrentIndex(), 1);

    a.pixels[0] ^= 1; // the clipboard owns a copy
    const TLogoClipRec* item = c.Items(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Index, 0);
    EXPECT_EQ(item->Description, "Letter A");
    EXPECT_EQ(item->FileName, "/pics/a.tga");
    EXPECT_EQ(item->Info, a.info);
    // The caller's pixel was flipped after the add, so flipping it again here yields the value
    // that was stored.
    EXPECT_EQ(item->Pixels[0], a.pixels[0] ^ 1);
    a.pixels[0] ^= 1;
    EXPECT_EQ(item->Key, LogoClipKey(a.info, a.pixels.data()));
    EXPECT_EQ(c.IndexOf(a.info, a.pixels.data()), 0);
    EXPECT_EQ(c.IndexOf(b.info, b.pixels.data()), 1);
    EXPECT_EQ(c.Items(2), nullptr);
    EXPECT_EQ(c.Items(-1), nullptr);

    // Nothing to add: no width, no height, no pixels.
    r.take();
    // The result 0 is also the index of a real item, so the unchanged count and the missing events
    // are what show that nothing was added.
    EXPECT_EQ(c.Add(NewLogoInfo(0, 5), a.pixels.data(), "", ""), 0);
    EXPECT_EQ(c.Add(NewLogoInfo(5, 0), a.pixels.data(), "", ""), 0);
    EXPECT_EQ(c.Add(a.info, nullptr, "", ""), 0);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(r.take(), "");
}

TEST(LogoClipboard, SamePictureTwiceKeepsOneItemAndRenamesIt)
{
    TLogoClipboard c;
    const Picture a = MakePicture(4, 4, 7);
    const Picture b = MakePicture(4, 4, 8);
    Add(c, a, "/a.tga", "first");
    Add(c, b);
    const int64_t before = c.Items(0)->Time;
    // Without the wait both time stamps could be equal, and the strict comparison below would
    // fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    Recorder r(c);

    // The picture is found at index 0, so its description and time are renewed in place, and the
    // selection moves from 1 to 0.
    EXPECT_EQ(Add(c, a, "", "second"), 0);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Items(0)->Description, "second");
    EXPECT_EQ(c.Items(0)->FileName, "/a.tga"); // an empty file name keeps the old one
    EXPECT_GT(c.Items(0)->Time, before);
    EXPECT_EQ(c.CurrentIndex(), 0);
    EXPECT_EQ(r.take(), "changing change select");

    // Same texts: no change, only the selection moves.
    c.SetCurrentIndex(1);
    r.take();
    EXPECT_EQ(Add(c, a, "", "second"), 0);
    EXPECT_EQ(r.take(), "select");
    EXPECT_EQ(c.CurrentIndex(), 0);

    // A new file name alone also renames (and takes the empty description with it).
    EXPECT_EQ(Add(c, a, "/b.tga", ""), 0);
    EXPECT_EQ(c.Items(0)->FileName, "/b.tga");
    EXPECT_EQ(c.Items(0)->Description, "");
    // There is no "select" here because item 0 was already the current one.
    EXPECT_EQ(r.take(), "changing change");
}

TEST(LogoClipboard, DescriptorIsPartOfTheIdentity)
{
    TLogoClipboard c;
    Picture a = MakePicture(3, 3, 5);
    Add(c, a);
    // The pixels are equal and just the mix mode flag differs, yet this counts as a second
    // picture.
    Picture noMix = a;
    noMix.info.MixModeDisabled = 1;
    EXPECT_EQ(Add(c, noMix), 1);
    EXPECT_EQ(c.Count(), 2);

    // Same key with different pixels cannot be told apart by the key alone; equal pixels decide.
    Picture other = a;
    other.pixels[4] ^= 0x20;
    EXPECT_EQ(c.IndexOf(other.info, other.pixels.data()), -1);
}

TEST(LogoClipboard, CurrentIndexIsClampedAndSelectsOnlyOnChange)
{
    TLogoClipboard c;
    for (uint32_t i = 0; i < 3; ++i)
        Add(c, MakePicture(2, 2, i + 1));
    Recorder r(c);
    // Three items allow at most index 2, so 99 becomes 2, which is already current and therefore
    // sends nothing.
    c.SetCurrentIndex(99);
    EXPECT_EQ(c.CurrentIndex(), 2);
    EXPECT_EQ(r.take(), ""); // already 2
    // Negative values become -1, which stands for no current item.
    c.SetCurrentIndex(-5);
    EXPECT_EQ(c.CurrentIndex(), -1);
    EXPECT_EQ(r.take(), "select");
    EXPECT_EQ(c.Current(), nullptr);
    c.SetCurrentIndex(1);
    EXPECT_EQ(c.Current(), c.Items(1));
    EXPECT_EQ(r.take(), "select");
}

TEST(LogoClipboard, UpdateBracketsNestAndHoldBackChangeNotifications)
{
    TLogoClipboard c;
    Recorder r(c);
    c.BeginUpdate();
    c.BeginUpdate();
    EXPECT_EQ(c.UpdateCount(), 2);
    Add(c, MakePicture(2, 2, 1));
    Add(c, MakePicture(2, 2, 2));
    c.Delete(0);
    // This closes the inner level, taking the count from 2 to 1. Selections have passed through at
    // once, but "change" waits until the outer level closes.
    c.EndUpdate();
    EXPECT_EQ(r.take(), "changing select select"); // the deletion moved no selection
    c.EndUpdate();
    EXPECT_EQ(r.take(), "change");
    c.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(c.UpdateCount(), 0);
    EXPECT_EQ(r.take(), "");
}

TEST(LogoClipboard, DeletingTheCurrentLastItemSelectsThePreviousOne)
{
    TLogoClipboard c;
    for (uint32_t i = 0; i < 3; ++i)
        Add(c, MakePicture(2, 2, i + 1));
    ASSERT_EQ(c.CurrentIndex(), 2);
    Recorder r(c);
    // Items 0 and 1 remain, so the current index 2 no longer exists and falls back to 1. Unlike
    // adding, deleting sends no "changing".
    c.Delete(2);
    EXPECT_EQ(r.take(), "change select");
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.CurrentIndex(), 1);
}

TEST(LogoClipboard, DeletingBeforeTheCurrentItemKeepsItsPictureCurrent)
{
    TLogoClipboard c;
    std::vector<Picture> pics;
    for (uint32_t i = 0; i < 4; ++i) {
        pics.push_back(MakePicture(2, 3, i + 10));
        Add(c, pics.back());
    }
    c.SetCurrentIndex(2);
    Recorder r(c);
    c.Delete(0);
    EXPECT_EQ(r.take(), "change select");
    EXPECT_EQ(c.CurrentIndex(), 1);
    // The index went from 2 to 1 because the items moved up; the key proves that the same picture
    // is still current.
    EXPECT_EQ(c.Current()->Key, LogoClipKey(pics[2].info, pics[2].pixels.data()));
    // Items store their own position, so those behind the deleted one must be renumbered.
    for (int i = 0; i < c.Count(); ++i)
        EXPECT_EQ(c.Items(i)->Index, i);
    EXPECT_EQ(c.IndexOf(pics[3].info, pics[3].pixels.data()), 2);

    // After the current one: the current item stays (deleting the last item always reselects);
    // out of range: nothing at all.
    c.Delete(2);
    EXPECT_EQ(r.take(), "change select");
    EXPECT_EQ(c.CurrentIndex(), 1);
    EXPECT_EQ(c.Current()->Key, LogoClipKey(pics[2].info, pics[2].pixels.data()));
    c.Delete(5);
    c.Delete(-1);
    EXPECT_EQ(r.take(), "");
    EXPECT_EQ(c.Count(), 2);
}

TEST(LogoClipboard, ClearNotifiesOnlyWhenThereWereItems)
{
    TLogoClipboard c;
    Recorder r(c);
    c.Clear();
    EXPECT_EQ(r.take(), "");
    Add(c, MakePicture(2, 2, 1));
    Add(c, MakePicture(2, 2, 2));
    r.take();
    c.Clear();
    // The current index drops from 1 to -1 without a "select", so a listener that follows the
    // selection has to react to "change" as well.
    EXPECT_EQ(r.take(), "change");
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.CurrentIndex(), -1);
    EXPECT_EQ(c.Thumbnail(0, 10, false, 10), nullptr);
    // The list is usable again; the new item becomes current.
    Add(c, MakePicture(2, 2, 3));
    EXPECT_EQ(c.CurrentIndex(), 0);
}

TEST(LogoClipboard, RefreshAndToggleMixModeRenewTheKey)
{
    TLogoClipboard c;
    const Picture a = MakePicture(3, 2, 1);
    Add(c, a);
    Add(c, MakePicture(3, 2, 2));
    TLogoClipRec* item = c.Items(0);
    // Editing pixels in place leaves the stored key outdated. Refresh must follow, or the lookup
    // would still work with the old key.
    item->Pixels[0] ^= 0xFF;
    Recorder r(c);
    c.Refresh(item);
    // Refresh also makes the item current, here moving from 1 to 0, and "select" arrives twice.
    EXPECT_EQ(r.take(), "select select");
    EXPECT_EQ(c.CurrentIndex(), 0);
    EXPECT_EQ(c.IndexOf(a.info, a.pixels.data()), -1);
    EXPECT_EQ(c.IndexOf(item->Info, item->Pixels.get()), 0);

    // Toggling acts on the current item. The flag is part of the key, so afterwards the picture is
    // found with the new flag and no longer with the old one.
    c.ToggleMixMode();
    EXPECT_EQ(r.take(), "changing change");
    EXPECT_EQ(item->Info.MixModeDisabled, 1);
    EXPECT_EQ(c.IndexOf(item->Info, item->Pixels.get()), 0);
    TLogoInfo mixed = item->Info;
    mixed.MixModeDisabled = 0;
    EXPECT_EQ(c.IndexOf(mixed, item->Pixels.get()), -1);
    c.ToggleMixMode();
    EXPECT_EQ(item->Info.MixModeDisabled, 0);

    // Without a current item nothing happens.
    c.SetCurrentIndex(-1);
    r.take();
    c.ToggleMixMode();
    EXPECT_EQ(r.take(), "");
}

TEST(LogoClipboard, AddFontTakesEveryDefinedRGBACharacter)
{
    FontBuilder b;
    // Characters 65 and 66 are built with equal arguments, which makes their pictures identical.
    b.AddRGBA(65, 3, 2, 1);
    b.AddRGBA(66, 3, 2, 1); // the same picture: one item
    b.AddRGBA(67, 2, 2, 9);
    b.AddExt(80, 2, 3);     // extended RGB characters are RGBA too
    b.AddRunLength(70, {RunWord(1, 4, 255, 2)});
    b.AddRGBA(90, 2, 2, 5);
    b.dir[90].flags = 0x20; // not defined
    const std::vector<uint8_t> bytes = b.Build();

    TLogoClipboard c;
    // Takes index 0, so the first character from the font lands at index 1.
    Add(c, MakePicture(1, 1, 1));
    Recorder r(c);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    // Writing left the position at the end; without going back, the font would be read from there.
    stream.SetPosition(0);
    // The result is a sum of indexes and not a count: three new items give 6. Run-length character
    // 70 and undefined character 90 add nothing.
    EXPECT_EQ(c.AddFontFile(stream), 1 + 2 + 3); // new items at 1, 2 and 3; the repeat adds 0
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.CurrentIndex(), 3);
    // One bracket around the whole font; selections go out as they happen.
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front(), "changing");
    EXPECT_EQ(r.events.back(), "change");

    TMachineFont font;
    stream.SetPosition(0);
    ASSERT_TRUE(font.LoadFromStream(stream));
    const auto letter = font.CreateLetter(67, nullptr);
    ASSERT_TRUE(letter);
    // Character 65 took index 1 and 66 was a repeat, so 67 is at index 2.
    EXPECT_EQ(c.IndexOf(letter->Info(), letter->Pixels()), 2);
    EXPECT_EQ(c.Items(2)->Description, "");
    EXPECT_EQ(c.Items(2)->FileName, "");

    // An empty stream is an empty font: nothing added.
    TMemoryStream empty;
    EXPECT_EQ(c.AddFontFile(empty), 0);
    EXPECT_EQ(c.Count(), 4);
}

TEST(LogoClipboard, ThumbnailIsCachedPerBoxAndFilter)
{
    TLogoClipboard c;
    Add(c, MakePicture(40, 20, 3));
    TThumbnail* t = c.Thumbnail(0, 10, true, 10);
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->GetWidth(), 10);
    EXPECT_LE(t->GetHeight(), 10);
    EXPECT_FALSE(t->IsEmpty());
    EXPECT_EQ(c.Thumbnail(0, 10, true, 10), t);
    // Halving 40 * 20 fills the 20 * 10 box exactly, so the width must be 20.
    TThumbnail* wider = c.Thumbnail(0, 20, true, 10);
    ASSERT_NE(wider, nullptr);
    EXPECT_EQ(wider->GetWidth(), 20);
    const TThumbnail* unfiltered = c.Thumbnail(0, 20, false, 10);
    ASSERT_NE(unfiltered, nullptr);
    EXPECT_EQ(c.Thumbnail(1, 10, true, 10), nullptr);
    EXPECT_EQ(c.Thumbnail(-1, 10, true, 10), nullptr);
}

TEST(LogoClipboard, ProgramWideInstance)
{
    EXPECT_EQ(&LogoClipboard(), &LogoClipboard());
    // The instance is shared by the whole program, so items left by other code would spoil the
    // next check. The test clears it again at its end for the same reason.
    LogoClipboard().Clear();
    EXPECT_FALSE(HasCurrentClip());
    const Picture p = MakePicture(2, 2, 4);
    LogoClipboard().Add(p.info, p.pixels.data(), "", "");
    EXPECT_TRUE(HasCurrentClip());
    LogoClipboard().Clear();
}
