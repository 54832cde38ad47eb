// /LyricSettings: the program's shared Lyric settings, their change signal, update brackets and
// settings files.
#include "AutomationFixture.h"

#include "lyric/LyricSettings.h"

using namespace gs;
using namespace gs::test;

namespace {

// The tests change settings over the bus through a client and compare the outcome with
// LyricSettings(), the one object in this process that the bus object stands for. Because that
// object outlives a test, SetUp and TearDown both put the defaults back. The recorder starts
// listening in SetUp and is emptied once, so Changes() returns a running total for the whole test,
// and each expected count builds on the ones before it.
class LyricSettingsObjectTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        LyricSettings().Assign(DefaultLyricSettings());
        signals_.Listen(*client, kSettingsIface);
        // The change Assign may have signalled can reach the bus after the listening started:
        // let it arrive and forget it.
        Settle(*client);
        signals_.received.clear();
    }
    void TearDown() override
    {
        LyricSettings().Assign(DefaultLyricSettings());
        AutomationTest::TearDown();
    }
    // Signals arrive asynchronously, so the bus has to settle before counting. Without that, a
    // late signal would be missed here and counted in a later step.
    int Changes()
    {
        Settle(*client);
        return signals_.Count("/LyricSettings", "OnChange");
    }
    QDBusMessage Set(const char* property, const QVariant& value)
    {
        return client->Set("/LyricSettings", kSettingsIface, property, value);
    }
    QVariant Get(const char* property) { return client->Get("/LyricSettings", kSettingsIface, property); }
    QDBusMessage Call(const char* member, const QVariantList& args = {})
    {
        return client->Call("/LyricSettings", kSettingsIface, member, args);
    }

    TSignalRecorder signals_;
};

TEST_F(LyricSettingsObjectTest, PropertiesAreTheSharedSettings)
{
    // Each value must differ from the default that SetUp restored, since writing an equal value
    // sends no signal and the count would fall behind.
    struct Case {
        const char* property;
        QVariant value;
    } cases[] = {
        {"PicturesFolder_FormatString", QString("/srv/pics/%.4d")},
        {"Pictures_FileFormat", 3},
        {"Pictures_Compression", 75},
        {"Pictures_ExtAttributes", 2},
        {"Save_Only_RGBChars", false},
    };
    // Running total of signals: each case adds exactly one, so it stands at 5 after the loop, and
    // the direct change at the end makes 6.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // The value it already has changes nothing.
        Set(c.property, Get(c.property));
        EXPECT_EQ(Changes(), expected);
        EXPECT_EQ(Set(c.property, c.value).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(Get(c.property), c.value);
        EXPECT_EQ(Changes(), ++expected);
    }
    // Reading the program's object directly shows that the bus writes reached it, which reading
    // back over the bus could not prove.
    const TLyricSettings& s = LyricSettings();
    EXPECT_EQ(s.PicturesFolder_FormatString(), "/srv/pics/%.4d");
    EXPECT_EQ(s.Pictures_FileFormat(), 3);
    EXPECT_EQ(s.Pictures_Compression(), 75);
    EXPECT_EQ(s.Pictures_ExtAttributes(), 2);
    EXPECT_FALSE(s.Save_Only_RGBChars());

    // A change made inside the program signals too.
    LyricSettings().SetPictures_FileFormat(0);
    EXPECT_EQ(Changes(), expected + 1);
}

TEST_F(LyricSettingsObjectTest, BracketsGiveOneChangeAndEndWithTheirClient)
{
    // The count goes down with each begin and up with each end, here 0, -1, -2, -1, 0. Zero means
    // no bracket is open.
    EXPECT_EQ(Value(Call("BeginUpdate")), -1);
    EXPECT_EQ(Value(Call("BeginUpdate")), -2);
    Set("Pictures_FileFormat", 4);
    Set("Pictures_Compression", 9);
    EXPECT_EQ(Value(Call("EndUpdate")), -1);
    // Two properties have changed, but the outer bracket is still open at -1, so the signal is
    // held back.
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(Value(Call("EndUpdate")), 0);
    EXPECT_EQ(Changes(), 1);
    // An end without a begin would close another client's bracket.
    const QDBusMessage unbalanced = Call("EndUpdate");
    EXPECT_EQ(unbalanced.errorName(), kQlmError);
    EXPECT_EQ(unbalanced.errorMessage(), "EndUpdate without a matching BeginUpdate");
    // The refused call must leave the count at 0 and not push it to 1.
    EXPECT_EQ(LyricSettings().UpdateCount(), 0);

    // A client that leaves inside a bracket does not silence the signal for everyone.
    auto careless = NewClient();
    careless->Call("/LyricSettings", kSettingsIface, "BeginUpdate");
    careless->Call("/LyricSettings", kSettingsIface, "BeginUpdate");
    EXPECT_EQ(LyricSettings().UpdateCount(), -2);
    careless->Leave();
    // The departure is noticed asynchronously, hence the polling. The counts below mean something
    // only once both brackets are closed, so a timeout ends the test.
    ASSERT_TRUE(WaitFor([] { return LyricSettings().UpdateCount() == 0; }, 10000));
    // Closing the abandoned brackets signals once, although nothing was written inside them: 1
    // becomes 2.
    EXPECT_EQ(Changes(), 2);
    // The format was left at 4, so 1 is a real change and must signal.
    Set("Pictures_FileFormat", 1);
    EXPECT_EQ(Changes(), 3);
}

TEST_F(LyricSettingsObjectTest, SettingsFilesAndDefaults)
{
    const QString file = QString::fromStdString((dir / "mine.lfs").string());
    // Both values differ from the defaults, so the reset and the later load can each be seen.
    Set("Pictures_FileFormat", 5);
    Set("PicturesFolder_FormatString", "pics-%.4d");
    EXPECT_EQ(Call("SaveToFile", {file}).type(), QDBusMessage::ReplyMessage);
    Call("LoadDefaults");
    EXPECT_EQ(Get("Pictures_FileFormat"), 1);
    EXPECT_EQ(Get("PicturesFolder_FormatString").toString().toStdString(),
              DefaultLyricSettings().PicturesFolder_FormatString());
    EXPECT_EQ(Call("LoadFromFile", {file}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Get("Pictures_FileFormat"), 5);
    EXPECT_EQ(Get("PicturesFolder_FormatString"), "pics-%.4d");

    // A file that is not a settings file fails and changes nothing.
    const auto junk = dir / "junk.lfs";
    WriteFile(junk, {'T', 'P', 'F', '0', 1, 2, 3});
    const QDBusMessage bad = Call("LoadFromFile", {QString::fromStdString(junk.string())});
    EXPECT_EQ(bad.errorName(), kQlmError);
    // The 5 loaded from the good file must survive the failed load.
    EXPECT_EQ(Get("Pictures_FileFormat"), 5);
    // The folder "no" does not exist, so the file cannot be created and the call answers with an
    // error.
    EXPECT_EQ(Call("SaveToFile", {QString::fromStdString((dir / "no" / "x.lfs").string())}).errorName(), kQlmError);
}

} // namespace
