/*
 * Exercises byte-order access, atomic saving, memory and file streams, and small text helpers. In
 * the stream tests the position decides where the next read starts and how much counts as
 * remaining. Failures arrive as typed exceptions, and several tests also check what a failure
 * leaves behind: a reader that has not moved, an unchanged file, a folder with no extra entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/ByteOrder.h"
#include "base/Stream.h"
#include "base/Text.h"
#include "support/TestSupport.h"

using namespace gs;

TEST(ByteOrder, BigAndLittleEndianRoundTrip)
{
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.writeU16BE(0x0212);
    w.writeU32BE(0x01F4FFFE);
    w.writeU16LE(0x0212);
    w.writeU32LE(0x01F4FFFE);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x12, 0x01, 0xF4, 0xFF, 0xFE, 0x12, 0x02, 0xFE, 0xFF, 0xF4, 0x01}));

    ByteReader r(bytes);
    EXPECT_EQ(r.readU16BE(), 0x0212);
    EXPECT_EQ(r.readI32BE(), 0x01F4FFFE);
    EXPECT_EQ(r.readU16LE(), 0x0212);
    EXPECT_EQ(r.readU32LE(), 0x01F4FFFEu);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_THROW(r.readU8(), EStreamError);
}

TEST(ByteOrder, ReaderRefusesEveryAccessPastTheEnd)
{
    const uint8_t three[3] = {1, 2, 3};
    ByteReader r(three, 3);
    EXPECT_THROW(r.readU32BE(), EStreamError);
    EXPECT_EQ(r.position(), 0u); // a refused read consumes nothing
    EXPECT_THROW(r.skip(4), EStreamError);
    EXPECT_THROW(r.take(size_t(-1)), EStreamError);
    // Still starts at the first byte after the refused calls above. The same bytes 01 02 give
    // 0x0201 in little-endian order and 0x0102 in big-endian order.
    EXPECT_EQ(r.readU16LE(), 0x0201);
    EXPECT_EQ(loadI16BE(three), 0x0102);
}

TEST(AtomicSave, FailureLeavesTheOldFileAndNoLeftovers)
{
    test::TempDir dir;
    const auto target = dir / "font.fnt";
    test::WriteFile(target, {1, 2, 3});
    ::chmod(target.c_str(), 0640);

    // The callback throws after it has already written, so partial output exists at that moment
    // and must not reach the target.
    EXPECT_THROW(SaveFileAtomically(target, [](TStream& out) {
                     out.WriteBuffer("abc", 3);
                     throw EStreamError("Error Writing Stream. x");
                 }),
                 EStreamError);
    EXPECT_EQ(test::ReadFile(target), (std::vector<uint8_t>{1, 2, 3}));
    // A single entry means that no temporary file stayed beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    SaveFileAtomically(target, [](TStream& out) { out.WriteBuffer("abcd", 4); });
    EXPECT_EQ(test::ReadFile(target), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // permissions of the replaced file are kept
}

TEST(AtomicSave, MissingFolderIsACreateError)
{
    test::TempDir dir;
    // Saving does not create parent folders, so this fails even though the callback writes
    // nothing.
    EXPECT_THROW(SaveFileAtomically(dir / "no/such/file.fnt", [](TStream&) {}), EFCreateError);
}

TEST(Streams, MemoryAndFileStreamsAgreeOnSizeAndPosition)
{
    test::TempDir dir;
    TMemoryStream mem;
    mem.WriteBuffer("hello", 5);
    EXPECT_EQ(mem.Size(), 5);
    mem.SetPosition(3);
    char buf[8] = {};
    // Five bytes with the position at 3 leave two: asking for eight gives a short count, not an
    // exception.
    EXPECT_EQ(mem.Read(buf, 8), 2);
    EXPECT_EQ(mem.Remaining(), 0);
    // The position is at the end here, yet the file gets all five bytes: saving does not depend on
    // the position.
    mem.SaveToFile(dir / "m.bin");

    TFileStream file(dir / "m.bin", FileMode::OpenRead);
    EXPECT_EQ(file.Size(), 5);
    EXPECT_EQ(file.Read(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_THROW(TFileStream(dir / "missing", FileMode::OpenRead), EFOpenError);
    // The system lets a folder be opened for reading, so the stream has to refuse it itself.
    EXPECT_THROW(TFileStream(dir.path(), FileMode::OpenRead), EFOpenError);
}

TEST(Text, FieldsTrimAndCase)
{
    uint8_t field[8];
    // The last argument caps the text at 7 of the field's 8 bytes, which cuts "Blank Font" to
    // "Blank F".
    SetFieldText(field, sizeof field, "Blank Font", 7);
    EXPECT_EQ(FieldText(field, sizeof field), "Blank F");
    EXPECT_EQ(Trim("  a b \t"), "a b");
    EXPECT_TRUE(SameText("Font.FNT", "font.fnt"));
    EXPECT_EQ(Latin1ToUtf8("\xE9"), "\xC3\xA9");
    int64_t v = 0;
    EXPECT_TRUE(TryStrToInt("0012", v));
    // Leading zeros do not mean octal, which would give 10; a leading $ means hexadecimal, so $1F
    // is 31.
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(TryStrToInt("$1F", v));
    EXPECT_EQ(v, 31);
    EXPECT_FALSE(TryStrToInt("x", v));
    EXPECT_FALSE(TryStrToInt("", v));
}

// The rest of a stream in one buffer: a large file in parts on several processors, a small one or
// a memory stream in one read; either way the bytes from the position on, and the stream after them.
TEST(Stream, RestOfStreamReadWhole)
{
    test::TempDir dir;
    std::vector<uint8_t> bytes(size_t(20) << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 2654435761u >> 13);
    test::WriteFile(dir / "big", bytes);
    // The start, an odd offset, and a rest of only three bytes in a 20 MiB file.
    for (int64_t position : {int64_t(0), int64_t(5), int64_t(bytes.size() - 3)}) {
        TFileStream in(dir / "big", FileMode::OpenRead);
        in.SetPosition(position);
        const TStreamBytes rest = ReadRestOfStream(in);
        ASSERT_EQ(rest.Size, bytes.size() - size_t(position));
        ASSERT_EQ(rest.Got, rest.Size);
        EXPECT_EQ(0, std::memcmp(rest.Data.get(), bytes.data() + position, rest.Size)) << position;
        // However the bytes were fetched, the stream must end up where one plain read would have
        // left it.
        EXPECT_EQ(in.Position(), int64_t(bytes.size()));
    }
    TMemoryStream memory(std::vector<uint8_t>{1, 2, 3, 4});
    memory.SetPosition(1);
    const TStreamBytes rest = ReadRestOfStream(memory);
    EXPECT_EQ(std::vector<uint8_t>(rest.Data.get(), rest.Data.get() + rest.Got), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(rest.Size, 3u);
    // At the end of the stream the rest is empty, which is not an error.
    EXPECT_EQ(ReadRestOfStream(memory).Size, 0u);
}
