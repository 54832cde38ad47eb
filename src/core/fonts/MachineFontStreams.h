#pragma once
// Block reads and writes shared by every machine font reader and writer, with the messages
// that name the block being read or written.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/Stream.h"
#include "fonts/ByteBlock.h"

namespace gs {

// Reads count bytes into dest. Nothing for count <= 0. Raises "Invalid Stream." without a
// stream, "Unexpected End of Stream. %s" when fewer than count bytes remain, and
// "Error Reading Stream. %s" when the read delivers fewer. Returns count.
int64_t ReadStreamBlock(TStream* stream, void* dest, int64_t count, const std::string& label);

// Checks what remains before it allocates, then reads count bytes into a new block.
TByteBlock ReadStreamBlock(TStream* stream, int64_t count, const std::string& label);

// Writes count bytes; "Invalid Stream." without a stream, "Error Writing Stream. %s" when fewer
// bytes were written. Returns count.
int64_t WriteStreamBlock(TStream* stream, const void* src, int64_t count, const std::string& label);

// Raises "Unexpected End of Stream. %s" unless count bytes remain.
void RequireStreamBytes(TStream& stream, int64_t count, const std::string& label);

// A block's label for messages; a label with "%d" takes the character code, and is only
// formatted when a message needs it.
struct TBlockLabel {
    const char* text;
    int code = -1;
    std::string str() const;
};

// Reads consecutive blocks of one stream that nothing else moves meanwhile. The stream's size
// and position are asked once, so every block costs one read and nothing more. Messages and
// exceptions are those of ReadStreamBlock.
class TStreamBlockReader {
public:
    explicit TStreamBlockReader(TStream& stream);
    int64_t Remaining() const { return remaining_; }
    void Require(int64_t count, const TBlockLabel& label) const;
    void Read(void* dest, int64_t count, const TBlockLabel& label);
    void Skip(int64_t count, const TBlockLabel& label);
    TByteBlock ReadBlock(int64_t count, const TBlockLabel& label);
    // A block of the headSize bytes just read into head followed by the next count bytes.
    TByteBlock ReadBlockAfter(const uint8_t* head, int64_t headSize, int64_t count, const TBlockLabel& label);

private:
    TStream& stream_;
    int64_t remaining_;
};

// The same reads over the rest of a stream read whole (ReadRestOfStream): blocks are views of
// those bytes, not copies, and keep them alive. A block past what the stream announced raises
// "Unexpected End of Stream. %s"; one past what it delivered "Error Reading Stream. %s".
class TBufferBlockReader {
public:
    explicit TBufferBlockReader(TStreamBytes bytes) : bytes_(std::move(bytes)) {}
    int64_t Remaining() const { return int64_t(bytes_.Size - pos_); }
    // Bytes taken so far.
    int64_t Position() const { return int64_t(pos_); }
    void Require(int64_t count, const TBlockLabel& label) const;
    // The next count bytes, in place.
    const uint8_t* Take(int64_t count, const TBlockLabel& label);
    void Read(void* dest, int64_t count, const TBlockLabel& label);
    void Skip(int64_t count, const TBlockLabel& label) { Take(count, label); }
    TByteBlock ReadBlock(int64_t count, const TBlockLabel& label);
    // As TStreamBlockReader's: here the head's bytes lie just before the next count bytes.
    TByteBlock ReadBlockAfter(const uint8_t* head, int64_t headSize, int64_t count, const TBlockLabel& label);

private:
    TStreamBytes bytes_;
    size_t pos_ = 0;
};

// At least 2184 bytes, and the four bytes at the current position are 00 00 01 F4. The
// position is restored.
bool IsMachineFontStream(TStream& stream);
// False for an empty name, a missing file or any error; otherwise the stream test.
bool IsMachineFontFile(const std::string& fileName);

} // namespace gs
