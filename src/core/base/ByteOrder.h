/*
 * Converts 16-bit and 32-bit integers to and from bytes in a stated order, whatever the order of
 * the host. The free functions assemble and split values byte by byte, and ByteReader and
 * ByteWriter build on them. The reader moves a position through memory it does not own and checks
 * the remaining length before each access. The writer appends to a vector belonging to the caller,
 * so both need their underlying storage to outlive them.
 */
#pragma once
// Explicit byte order at every read and write. The load/store functions work on a pointer the
// caller has already bounds-checked; ByteReader and ByteWriter check every access themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/Exceptions.h"

namespace gs {

// Bytes 12 34 (hex) give 0x1234 here and 0x3412 in loadU16LE. Going byte by byte also means p
// needs no particular alignment.
inline uint16_t loadU16BE(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t loadU32BE(const uint8_t* p)
{
    // Each byte is widened to uint32_t before the shift, because a plain uint8_t would be promoted
    // to int and a byte of 0x80 or more shifted by 24 would reach the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t loadU16LE(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }
inline uint32_t loadU32LE(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}
// The signed forms reinterpret the same bits as two's complement: FF FE is 0xFFFE, which becomes
// -2.
inline int16_t loadI16BE(const uint8_t* p) { return int16_t(loadU16BE(p)); }
inline int32_t loadI32BE(const uint8_t* p) { return int32_t(loadU32BE(p)); }
inline int16_t loadI16LE(const uint8_t* p) { return int16_t(loadU16LE(p)); }
inline int32_t loadI32LE(const uint8_t* p) { return int32_t(loadU32LE(p)); }

inline void storeU16BE(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void storeU32BE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
inline void storeU16LE(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void storeU32LE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

// Reads numbers from a byte span; any access past the end raises EStreamError.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data), size) {}

    size_t position() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    // Seeking exactly to the end is allowed; the next read of one or more bytes then raises. A
    // refused seek leaves the position as it was.
    void seek(size_t pos) { if (pos > data_.size()) fail(); pos_ = pos; }
    void skip(size_t n) { need(n); pos_ += n; }

    // All reads check before they move, so one that raises leaves the position where it was.
    uint8_t readU8() { need(1); return data_[pos_++]; }
    uint16_t readU16BE() { need(2); auto v = loadU16BE(&data_[pos_]); pos_ += 2; return v; }
    uint32_t readU32BE() { need(4); auto v = loadU32BE(&data_[pos_]); pos_ += 4; return v; }
    uint16_t readU16LE() { need(2); auto v = loadU16LE(&data_[pos_]); pos_ += 2; return v; }
    uint32_t readU32LE() { need(4); auto v = loadU32LE(&data_[pos_]); pos_ += 4; return v; }
    int16_t readI16BE() { return int16_t(readU16BE()); }
    int32_t readI32BE() { return int32_t(readU32BE()); }
    int16_t readI16LE() { return int16_t(readU16LE()); }
    int32_t readI32LE() { return int32_t(readU32LE()); }
    void readBytes(void* dst, size_t n)
    {
        need(n);
        // With n of 0 the position may be at the very end, where data_[pos_] must not be indexed,
        // so the copy is left out.
        if (n) std::memcpy(dst, &data_[pos_], n);
        pos_ += n;
    }
    // Returns a view into the reader's memory, not a copy, so it is valid only as long as that
    // memory is.
    std::span<const uint8_t> take(size_t n)
    {
        need(n);
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    // Comparing with the bytes left avoids computing pos_ + n, which could wrap for a huge n. The
    // subtraction itself cannot wrap, because pos_ never exceeds the size. With size 10 and
    // position 8, n of 2 passes and 3 raises.
    void need(size_t n) const { if (n > data_.size() - pos_) fail(); }
    [[noreturn]] static void fail() { throw EStreamError("Unexpected End of Stream. "); }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Appends numbers to a growing byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void writeU8(uint8_t v) { out_.push_back(v); }
    void writeU16BE(uint16_t v) { uint8_t b[2]; storeU16BE(b, v); append(b, 2); }
    void writeU32BE(uint32_t v) { uint8_t b[4]; storeU32BE(b, v); append(b, 4); }
    void writeU16LE(uint16_t v) { uint8_t b[2]; storeU16LE(b, v); append(b, 2); }
    void writeU32LE(uint32_t v) { uint8_t b[4]; storeU32LE(b, v); append(b, 4); }
    // p must not point into the output vector itself, since growing it may move its storage during
    // the insertion.
    void writeBytes(const void* p, size_t n) { append(static_cast<const uint8_t*>(p), n); }
    void writeZeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Counts the whole vector, including bytes it held before this writer was made.
    size_t size() const { return out_.size(); }

private:
    void append(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    std::vector<uint8_t>& out_;
};

} // namespace gs
