// The desktop's thumbnail cache: names, lookup rules and the store rules.
#include "BrowserTestSupport.h"
#include "features/browser/ThumbnailCache.h"
#include "fonts/ThumbnailPicture.h"
#include "render/BitmapImages.h"
#include "support/FifoGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <utime.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

QImage Picture(QRgb colour)
{
    QImage image(448, 108, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

struct CacheFixture : ::testing::Test {
    TempDir dir;
    TThumbnailCache cache{Q(dir / "thumbnails")};
    std::filesystem::path font = dir / "fonts" / "a font #1.fnt";
    TThumbFileFacts facts;

    void SetUp() override
    {
        std::filesystem::create_directories(dir / "fonts");
        WriteFile(font, FontWithChars(3));
        SetMTime(font, 1700000000);
        ASSERT_TRUE(ReadThumbFileFacts(Q(font), facts));
    }
};

TEST(ThumbnailNames, UriEscapingAndMd5MatchTheDesktop)
{
    // The example of the standard itself.
    EXPECT_EQ(ThumbFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
    const struct {
        QString path;
        QByteArray uri;
    } cases[] = {
        {"/fonts/plain.fnt", "file:///fonts/plain.fnt"},
        {"/fonts/a b#c%d?.fnt", "file:///fonts/a%20b%23c%25d%3F.fnt"},
        {"/fonts/keep!$&'()*+,-.:=@_~.fnt", "file:///fonts/keep!$&'()*+,-.:=@_~.fnt"},
        {"/fonts/[x];{y}.fnt", "file:///fonts/%5Bx%5D%3B%7By%7D.fnt"},
        {QString::fromUtf8("/fonts/caf\xC3\xA9.fnt"), "file:///fonts/caf%C3%A9.fnt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbFileUri(c.path), c.uri) << c.path.toStdString();
}

TEST(ThumbnailNames, CacheRootFollowsXdgCacheHome)
{
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(TThumbnailCache::DefaultRoot(), "/somewhere/cache/thumbnails");
    qputenv("XDG_CACHE_HOME", "relative/not/used");
    EXPECT_EQ(TThumbnailCache::DefaultRoot(), QDir::homePath() + "/.cache/thumbnails");
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(TThumbnailCache::DefaultRoot(), QDir::homePath() + "/.cache/thumbnails");
    qputenv("XDG_CACHE_HOME", saved);
}

TEST_F(CacheFixture, StoredEntryHasTagsModesAndNoLeftovers)
{
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(10, 20, 30))));
    const QString entry = cache.EntryPath(ThumbFileUri(facts.path));
    EXPECT_TRUE(entry.endsWith("/x-large/" + ThumbFileName(ThumbFileUri(facts.path))));
    QImage stored(entry);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.text("Thumb::URI").toUtf8(), ThumbFileUri(facts.path));
    EXPECT_EQ(stored.text("Thumb::MTime"), "1700000000");
    EXPECT_EQ(stored.text("Thumb::Size"), QString::number(facts.size));
    EXPECT_EQ(ModeOf(entry), 0600);
    EXPECT_EQ(ModeOf(cache.Root()), 0700);
    EXPECT_EQ(ModeOf(cache.Root() + "/x-large"), 0700);
    // Written through a temporary file that is gone now.
    EXPECT_EQ(QDir(cache.Root() + "/x-large").entryList(QDir::Files | QDir::Hidden).size(), 1);
    const QImage found = cache.Lookup(facts);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.pixel(5, 5), qRgb(10, 20, 30));
}

TEST_F(CacheFixture, OnlyCurrentEntriesCount)
{
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(1, 2, 3))));
    const QString entry = cache.EntryPath(ThumbFileUri(facts.path));

    TThumbFileFacts later = facts;
    later.mtime += 1;
    EXPECT_TRUE(cache.Lookup(later).isNull()) << "MTime differs";
    TThumbFileFacts bigger = facts;
    bigger.size += 1;
    EXPECT_TRUE(cache.Lookup(bigger).isNull()) << "Size differs";

    // The entry of another file placed under this file's name: its URI does not match.
    const auto other = dir / "fonts" / "other.fnt";
    WriteFile(other, FontWithChars(3));
    SetMTime(other, 1700000000);
    TThumbFileFacts otherFacts;
    ASSERT_TRUE(ReadThumbFileFacts(Q(other), otherFacts));
    ASSERT_TRUE(cache.Store(otherFacts, Picture(qRgb(9, 9, 9))));
    QFile::remove(entry);
    ASSERT_TRUE(QFile::copy(cache.EntryPath(ThumbFileUri(otherFacts.path)), entry));
    EXPECT_TRUE(cache.Lookup(facts).isNull()) << "URI differs";

    // A foreign PNG without tags, a corrupt file, an empty file: misses, never errors.
    QFile::remove(entry);
    ASSERT_TRUE(Picture(qRgb(0, 0, 0)).save(entry, "png"));
    EXPECT_TRUE(cache.Lookup(facts).isNull());
    for (const QByteArray& bytes : {QByteArray("\x89PNG\r\n\x1a\n garbage", 16), QByteArray()}) {
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(cache.Lookup(facts).isNull());
    }
    // A later store replaces the corrupt entry with a good one.
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(4, 5, 6))));
    EXPECT_EQ(cache.Lookup(facts).pixel(0, 0), qRgb(4, 5, 6));
}

TEST_F(CacheFixture, AFileChangedSinceRenderingKeepsTheGoodEntry)
{
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(7, 7, 7))));
    const TThumbFileFacts renderedFrom = facts;
    // The font is rewritten while its (old) picture is being made.
    WriteFile(font, FontWithChars(5));
    SetMTime(font, 1700000100);
    EXPECT_FALSE(cache.Store(renderedFrom, Picture(qRgb(200, 0, 0))));
    EXPECT_FALSE(cache.StoreFailure(renderedFrom));
    // The entry on disk is still the one of the old file, and it does not count for the new one.
    QImage kept(cache.EntryPath(ThumbFileUri(facts.path)));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(7, 7, 7));
    TThumbFileFacts now;
    ASSERT_TRUE(ReadThumbFileFacts(Q(font), now));
    EXPECT_TRUE(cache.Lookup(now).isNull());
    // A file that is gone gets nothing either.
    std::filesystem::remove(font);
    EXPECT_FALSE(cache.Store(now, Picture(qRgb(1, 1, 1))));
}

TEST_F(CacheFixture, UnreadableFontsGoToTheFailFolder)
{
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(3, 3, 3))));
    EXPECT_FALSE(cache.HasCurrentFailure(facts));
    ASSERT_TRUE(cache.StoreFailure(facts));
    const QString fail = cache.FailurePath(ThumbFileUri(facts.path));
    EXPECT_TRUE(fail.startsWith(cache.Root() + "/fail/glyphsmith/"));
    EXPECT_EQ(ModeOf(fail), 0600);
    EXPECT_EQ(ModeOf(cache.Root() + "/fail"), 0700);
    EXPECT_EQ(ModeOf(cache.Root() + "/fail/glyphsmith"), 0700);
    EXPECT_TRUE(cache.HasCurrentFailure(facts));
    // The good thumbnail stays where it was.
    EXPECT_EQ(cache.Lookup(facts).pixel(0, 0), qRgb(3, 3, 3));
}

// Tags as the desktop's own check reads them (GLib's thumbnail-verify): plain tEXt chunks only,
// keyword, a zero byte, the value.
std::map<std::string, std::string> DesktopTags(const std::vector<uint8_t>& png, std::vector<std::string>& types)
{
    std::map<std::string, std::string> tags;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        types.push_back(type);
        if (type == "tEXt") {
            const std::string data(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
            const size_t nul = data.find('\0');
            if (nul != std::string::npos)
                tags[data.substr(0, nul)] = data.substr(nul + 1);
        }
        at += 12 + length;
    }
    return tags;
}

TEST_F(CacheFixture, EntriesAreReadableByTheDesktopAndSmall)
{
    // A real path is long: Qt's writer stored such a URI compressed, which the desktop ignores.
    const auto deep = dir / "fonts" / "a folder with a rather long name" / "and another one";
    std::filesystem::create_directories(deep);
    const auto longFont = deep / "Station Ident Bold.fnt";
    FontBuilder b;
    for (int c = 0; c < 96; ++c)
        b.AddRGBA(c, 8, 12, uint32_t(c));
    WriteFile(longFont, b.Build());
    TThumbFileFacts longFacts;
    ASSERT_TRUE(ReadThumbFileFacts(Q(longFont), longFacts));
    ASSERT_GT(ThumbFileUri(longFacts.path).size(), 80);
    Bitmap24 rendered;
    ASSERT_EQ(RenderFontThumbnail(longFont.string(), rendered), 0);
    ASSERT_TRUE(cache.Store(longFacts, BitmapImage(rendered)));

    const std::vector<uint8_t> entry = ReadFile(cache.EntryPath(ThumbFileUri(longFacts.path)).toStdString());
    std::vector<std::string> types;
    const auto tags = DesktopTags(entry, types);
    EXPECT_EQ(tags.count("Thumb::URI") ? tags.at("Thumb::URI") : "", ThumbFileUri(longFacts.path).toStdString());
    EXPECT_EQ(tags.count("Thumb::MTime") ? tags.at("Thumb::MTime") : "", std::to_string(longFacts.mtime));
    EXPECT_EQ(tags.count("Thumb::Size") ? tags.at("Thumb::Size") : "", std::to_string(longFacts.size));
    for (const std::string& t : types)
        EXPECT_TRUE(t != "zTXt" && t != "iTXt") << t;
    // Compressed as well as the picture allows (the command-line tool's 448 x 108 grid is a few KB).
    EXPECT_LT(entry.size(), 16u * 1024) << entry.size() << " bytes";
    const QImage back = cache.Lookup(longFacts);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), BitmapImage(rendered).convertToFormat(QImage::Format_RGB32));
}

TEST_F(CacheFixture, AHostileEntryIsAMissAndIsReplaced)
{
    const QString entry = cache.EntryPath(ThumbFileUri(facts.path));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    // The fuzzing find: a text chunk declaring about 2 GB in a file of a few hundred bytes.
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLYPHSMITH_FUZZ_CORPUS "/gui_thumbnail_entry/text-length-past-end.png"), entry));
    EXPECT_TRUE(cache.Lookup(facts).isNull());
    // A named pipe in the entry's place is never opened.
    std::filesystem::remove(entry.toStdString());
    {
        FifoGuard fifo(entry.toStdString());
        ASSERT_TRUE(fifo.Made());
        EXPECT_TRUE(cache.Lookup(facts).isNull());
        EXPECT_FALSE(cache.HasCurrentFailure(facts));
        EXPECT_FALSE(fifo.Released());
    }
    std::filesystem::remove(entry.toStdString());
    ASSERT_TRUE(cache.Store(facts, Picture(qRgb(4, 5, 6))));
    EXPECT_EQ(cache.Lookup(facts).pixel(0, 0), qRgb(4, 5, 6));
}

TEST_F(CacheFixture, UnwritableCacheFailsQuietly)
{
    WriteFile(dir / "blocked", {1});
    TThumbnailCache blocked(Q(dir / "blocked" / "thumbnails"));
    EXPECT_FALSE(blocked.Store(facts, Picture(qRgb(1, 1, 1))));
    EXPECT_TRUE(blocked.Lookup(facts).isNull());
}

} // namespace
