#pragma once
// Big-endian byte building for the font tables: every number is written at its exact width.
#include <cstdint>
#include <string_view>
#include <vector>

namespace gs {

class TFontBytes {
public:
    std::vector<uint8_t> Bytes;

    size_t Size() const { return Bytes.size(); }
    void U8(unsigned v) { Bytes.push_back(uint8_t(v)); }
    void I8(int v) { Bytes.push_back(uint8_t(int8_t(v))); }
    void U16(unsigned v)
    {
        Bytes.push_back(uint8_t(v >> 8));
        Bytes.push_back(uint8_t(v));
    }
    void I16(int v) { U16(unsigned(uint16_t(int16_t(v)))); }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Tag(std::string_view tag) { Bytes.insert(Bytes.end(), tag.begin(), tag.begin() + 4); }
    void Append(const std::vector<uint8_t>& more) { Bytes.insert(Bytes.end(), more.begin(), more.end()); }
    void Zeros(size_t count) { Bytes.insert(Bytes.end(), count, 0); }
    void PadTo4() { Zeros((4 - Bytes.size() % 4) % 4); }
    // The binary search fields of the table directory and of cmap format 4: for count units of
    // unitSize bytes, the largest power of two not above count (times unitSize), its exponent and
    // the rest.
    void SearchFields(unsigned count, unsigned unitSize)
    {
        unsigned power = 1, exponent = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++exponent;
        }
        U16(power * unitSize);
        U16(exponent);
        U16(count * unitSize - power * unitSize);
    }
    void PutU16(size_t at, unsigned v)
    {
        Bytes[at] = uint8_t(v >> 8);
        Bytes[at + 1] = uint8_t(v);
    }
    void PutU32(size_t at, uint32_t v)
    {
        PutU16(at, v >> 16);
        PutU16(at + 2, v & 0xFFFF);
    }
};

} // namespace gs
