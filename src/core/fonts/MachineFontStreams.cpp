/*
 * Moves counted blocks between streams and memory and turns a shortfall into an EStreamError that
 * names the block concerned. The free functions ask the stream for its size and position at each
 * read, while TStreamBlockReader counts down a remainder taken once at construction.
 * TBufferBlockReader advances a position through bytes already in memory, and its blocks share
 * those bytes. In both readers a record's head is fetched with Read first, and ReadBlockAfter then
 * joins it to the data that follows. The last two functions recognise a machine font by its size
 * and first bytes.
 */
#include "fonts/MachineFontStreams.h"

#include "base/Exceptions.h"
#include "base/Text.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace gs {

void RequireStreamBytes(TStream& stream, int64_t count, const std::string& label)
{
    const int64_t remaining = stream.Size() - stream.Position();
    if (remaining < count)
        throw EStreamError(Format("Unexpected End of Stream. %s", label.c_str()));
}

int64_t ReadStreamBlock(TStream* stream, void* dest, int64_t count, const std::string& label)
{
    if (count <= 0)
        return count;
    if (!stream)
        throw EStreamError("Invalid Stream.");
    RequireStreamBytes(*stream, count, label);
    if (stream->Read(dest, count) != count)
        throw EStreamError(Format("Error Reading Stream. %s", label.c_str()));
    return count;
}

TByteBlock ReadStreamBlock(TStream* stream, int64_t count, const std::string& label)
{
    if (count <= 0)
        return {};
    if (!stream)
        throw EStreamError("Invalid Stream.");
    RequireStreamBytes(*stream, count, label);
    TByteBlock block{size_t(count)};
    if (stream->Read(block.data(), count) != count)
        throw EStreamError(Format("Error Reading Stream. %s", label.c_str()));
    return block;
}

int64_t WriteStreamBlock(TStream* stream, const void* src, int64_t count, const std::string& label)
{
    if (count <= 0)
        return count;
    if (!stream)
        throw EStreamError("Invalid Stream.");
    if (stream->Write(src, count) != count)
        throw EStreamError(Format("Error Writing Stream. %s", label.c_str()));
    return count;
}

std::string TBlockLabel::str() const { return code < 0 ? std::string(text) : Format(text, code); }

TStreamBlockReader::TStreamBlockReader(TStream& stream)
    : stream_(stream), remaining_(std::max<int64_t>(0, stream.Size() - stream.Position()))
{
}

void TStreamBlockReader::Require(int64_t count, const TBlockLabel& label) const
{
    if (count > remaining_)
        throw EStreamError(Format("Unexpected End of Stream. %s", label.str().c_str()));
}

void TStreamBlockReader::Read(void* dest, int64_t count, const TBlockLabel& label)
{
    if (count <= 0)
        return;
    Require(count, label);
    if (stream_.Read(dest, count) != count)
        throw EStreamError(Format("Error Reading Stream. %s", label.str().c_str()));
    remaining_ -= count;
}

TByteBlock TStreamBlockReader::ReadBlock(int64_t count, const TBlockLabel& label)
{
    if (count <= 0)
        return {};
    // Checked before allocating, so a damaged length raises an error instead of requesting a huge
    // block.
    Require(count, label);
    TByteBlock block{size_t(count)};
    Read(block.data(), count, label);
    return block;
}

void TStreamBlockReader::Skip(int64_t count, const TBlockLabel& label)
{
    // Skips by reading into a scratch buffer, so the stream does not have to seek: 70000 bytes go
    // as 32768, 32768 and 4464. Each piece is checked separately, so a shortage may show only
    // after earlier pieces have been consumed.
    uint8_t discard[32768];
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, sizeof discard);
        Read(discard, n, label);
        count -= n;
    }
}

TByteBlock TStreamBlockReader::ReadBlockAfter(const uint8_t* head, int64_t headSize, int64_t count,
                                              const TBlockLabel& label)
{
    // A count of 0 is valid here and gives a block holding the head alone, which
    // ReadSpecialRecords relies on for records without a length.
    Require(count, label);
    TByteBlock block{size_t(headSize + count)};
    std::memcpy(block.data(), head, size_t(headSize));
    Read(block.data() + headSize, count, label);
    return block;
}

void TBufferBlockReader::Require(int64_t count, const TBlockLabel& label) const
{
    if (count > Remaining())
        throw EStreamError(Format("Unexpected End of Stream. %s", label.str().c_str()));
}

const uint8_t* TBufferBlockReader::Take(int64_t count, const TBlockLabel& label)
{
    const uint8_t* at = bytes_.Data.get() + pos_;
    // Nothing is taken for a count of 0 or less; the current place is returned and the position
    // stays.
    if (count <= 0)
        return at;
    Require(count, label);
    // Size is what the stream announced and Got what it delivered. With Size 1000, Got 600 and
    // position 500, taking 200 passes Require but fails here, as only 100 bytes are present. The
    // min keeps the unsigned subtraction from wrapping.
    if (uint64_t(count) > bytes_.Got - std::min(pos_, bytes_.Got))
        throw EStreamError(Format("Error Reading Stream. %s", label.str().c_str()));
    pos_ += size_t(count);
    return at;
}

void TBufferBlockReader::Read(void* dest, int64_t count, const TBlockLabel& label)
{
    const uint8_t* at = Take(count, label);
    if (count > 0)
        std::memcpy(dest, at, size_t(count));
}

TByteBlock TBufferBlockReader::ReadBlock(int64_t count, const TBlockLabel& label)
{
    if (count <= 0)
        return {};
    // The offset is saved first because Take moves pos_ past the block.
    const size_t at = pos_;
    Take(count, label);
    return TByteBlock(bytes_.Data, at, size_t(count));
}

TByteBlock TBufferBlockReader::ReadBlockAfter(const uint8_t* head, int64_t headSize, int64_t count,
                                              const TBlockLabel& label)
{
    // head is what Read copied from just before the position.
    const size_t at = pos_ - size_t(headSize);
    // The block is cut from the buffer, not built from head, so head must be the bytes taken
    // immediately before this call. Builds with assertions enabled check this.
    assert(std::memcmp(head, bytes_.Data.get() + at, size_t(headSize)) == 0);
    (void)head;
    Take(count, label);
    return TByteBlock(bytes_.Data, at, size_t(headSize + count));
}

bool IsMachineFontStream(TStream& stream)
{
    const int64_t start = stream.Position();
    if (start < 0 || stream.Size() < 2184)
        return false;
    uint8_t sig[4] = {};
    const int64_t got = stream.Read(sig, 4);
    // Restored before the result is judged, so a stream that is not a machine font is also left
    // where it was.
    stream.SetPosition(start);
    return got == 4 && sig[0] == 0x00 && sig[1] == 0x00 && sig[2] == 0x01 && sig[3] == 0xF4;
}

bool IsMachineFontFile(const std::string& fileName)
{
    if (Trim(fileName).empty())
        return false;
    try {
        // With an error code the file test reports failure as false instead of raising; the catch
        // below covers opening and reading.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileName, ec))
            return false;
        TFileStream in(fileName, FileMode::OpenRead);
        return IsMachineFontStream(in);
    } catch (...) {
        return false;
    }
}

} // namespace gs
