#pragma once
// Lays out machine font files byte by byte from the documented file layout, independently of the
// program's writer, so that tests (and the fuzz seeds and benchmarks) can build any font,
// including broken ones.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gs::test {

inline void putU16(std::vector<uint8_t>& v, size_t at, uint16_t x)
{
    v[at] = uint8_t(x >> 8);
    v[at + 1] = uint8_t(x);
}
inline void putU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = uint8_t(x >> 24);
    v[at + 1] = uint8_t(x >> 16);
    v[at + 2] = uint8_t(x >> 8);
    v[at + 3] = uint8_t(x);
}
inline void appendU16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x >> 8)); v.push_back(uint8_t(x)); }
inline void appendU32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// One run-length word: operation 0 skip, 1 fill, 2 blend, 3 end of row; n pixels (1-32).
inline uint32_t RunWord(uint32_t op, uint32_t n, uint32_t alpha = 255, uint32_t index = 0, bool overlap = false,
                        bool bit2 = false)
{
    return op | (bit2 ? 4u : 0u) | ((32 - n) & 31) << 3 | (alpha & 255) << 8 | (index & 31) << 16 |
           (overlap ? 0x80000000u : 0u);
}

struct DirSpec {
    uint8_t flags = 0;
    uint8_t aux = 0;
    uint32_t metrics = 0;
    int32_t offset = 0;
};

struct FontBuilder {
    std::array<uint8_t, 4> signature{0x00, 0x00, 0x01, 0xF4};
    std::array<uint8_t, 4> signatureTail{0xFF, 0xFF, 0xFF, 0xFF};
    std::string fileHeaderName = "Test Font";
    std::string effectName = " Plain";
    std::string fontHeaderName = "Test Font Header";
    std::string reservedText = "rsvd";
    std::string fontNumber = "1234";
    uint16_t heightA = 40, heightB = 42, widthC = 20;
    uint8_t edgeByte84 = 0x21; // edge type 2, detail 1
    uint8_t edgeByte = 0x5A;
    uint16_t e86 = 0x0212;     // E9 0x012, E7 1
    std::array<uint8_t, 6> reserved{1, 2, 3, 4, 5, 6};
    std::optional<int32_t> totalSize;   // default: the length of the built file without trailing bytes
    std::optional<int32_t> encodedSize; // default: encoded.size()
    std::optional<uint16_t> kerningSize;
    std::optional<int32_t> specialSize;
    uint16_t flags = 0x0060;
    std::array<uint16_t, 6> values{11, 12, 13, 14, 15, 16};
    uint16_t heightExtension = 3;
    std::optional<uint16_t> samplePresent;
    uint16_t lastValue = 0xBEEF;

    std::array<DirSpec, 192> dir{};
    std::vector<uint8_t> encoded;
    std::vector<uint8_t> kerning;
    std::vector<uint8_t> special; // records as they lie in the file
    std::vector<uint8_t> placement;
    std::vector<uint8_t> sample;  // header and data
    std::map<int, std::vector<uint8_t>> ext; // extended records by code, written in code order
    std::vector<uint8_t> trailing;

    // Appends run-length words (the zero word is added) and points code at them.
    int32_t AddRunLength(int code, const std::vector<uint32_t>& words, uint8_t flags = 0x42)
    {
        const int32_t at = int32_t(encoded.size());
        for (uint32_t w : words)
            appendU32(encoded, w);
        appendU32(encoded, 0);
        dir[size_t(code)] = {flags, 0, 0, at};
        return at;
    }
    void ShareRunLength(int code, int32_t at) { dir[size_t(code)] = {0x42, 0, 0, at}; }

    // RGBA pixels inside the encoded data: 8-byte header, then w x h pixels (A, B, G, R).
    int32_t AddRGBA(int code, uint16_t w, uint16_t h, uint32_t seed = 1)
    {
        const int32_t at = int32_t(encoded.size());
        appendU32(encoded, 0);
        appendU16(encoded, uint16_t(w + 1));
        appendU16(encoded, h);
        for (uint32_t i = 0; i < uint32_t(w) * h * 4; ++i)
            encoded.push_back(uint8_t(i * 7 + seed));
        dir[size_t(code)] = {0x22, 0, 0, at};
        return at;
    }

    // Extended RGB record: (w + 1) x (h + 1) x 4 bytes, the first w x h pixels filled.
    void AddExt(int code, uint16_t w, uint16_t h, bool mixDisabled = false, uint8_t flags = 0xA2)
    {
        std::vector<uint8_t> r(12);
        const uint32_t block = uint32_t(w + 1) * (h + 1) * 4;
        putU32(r, 0, 12 + block);
        r[4] = mixDisabled ? 0x80 : 0;
        putU16(r, 8, uint16_t(w + 1));
        putU16(r, 10, uint16_t(h + 1));
        for (uint32_t i = 0; i < block; ++i)
            r.push_back(i < uint32_t(w) * h * 4 ? uint8_t(i * 13 + code) : 0);
        ext[code] = r;
        dir[size_t(code)] = {flags, 0, uint32_t(w + 1), 0};
    }

    // A special record: 16 bytes, or with flag 4 a total length held in bytes 14-15.
    void AddSpecial(int code, int length = 16, uint16_t recordFlags = 0x0010)
    {
        const size_t at = special.size();
        special.resize(at + 16);
        putU16(special, at, uint16_t(code));
        putU16(special, at + 2, length > 16 ? uint16_t(recordFlags | 4) : recordFlags);
        putU16(special, at + 4, uint16_t(code * 3));
        if (length > 16) {
            putU16(special, at + 14, uint16_t(length));
            for (int i = 16; i < length; ++i)
                special.push_back(uint8_t(i + code));
        }
    }

    void SetSample(uint16_t h0, uint16_t w, uint16_t h, uint16_t h3, uint16_t h4)
    {
        sample.clear();
        for (uint16_t v : {h0, w, h, h3, h4})
            appendU16(sample, v);
        const size_t data = size_t(w) * h + size_t(h3) * h4;
        for (size_t i = 0; i < data; ++i)
            sample.push_back(uint8_t(i * 31));
    }

    void SetPlacement()
    {
        flags |= 0x0004;
        placement.resize(768);
        for (size_t i = 0; i < 768; ++i)
            placement[i] = uint8_t(i ^ 0x55);
    }

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> f(2184, 0);
        std::memcpy(&f[0], signature.data(), 4);
        std::memcpy(&f[4], signatureTail.data(), 4);
        std::memcpy(&f[8], fileHeaderName.data(), std::min<size_t>(fileHeaderName.size(), 60));
        std::memcpy(&f[68], effectName.data(), std::min<size_t>(effectName.size(), 68));
        const size_t h = 136;
        std::memcpy(&f[h], fontHeaderName.data(), std::min<size_t>(fontHeaderName.size(), 70));
        std::memcpy(&f[h + 70], reservedText.data(), std::min<size_t>(reservedText.size(), 4));
        std::memcpy(&f[h + 74], fontNumber.data(), std::min<size_t>(fontNumber.size(), 4));
        putU16(f, h + 78, heightA);
        putU16(f, h + 80, heightB);
        putU16(f, h + 82, widthC);
        f[h + 84] = edgeByte84;
        f[h + 85] = edgeByte;
        putU16(f, h + 86, e86);
        std::memcpy(&f[h + 88], reserved.data(), 6);
        putU32(f, h + 98, uint32_t(encodedSize.value_or(int32_t(encoded.size()))));
        putU16(f, h + 102, kerningSize.value_or(uint16_t(kerning.size())));
        putU16(f, h + 104, flags);
        for (size_t i = 0; i < 6; ++i)
            putU16(f, h + 106 + 2 * i, values[i]);
        putU16(f, h + 118, heightExtension);
        putU32(f, h + 120, uint32_t(specialSize.value_or(int32_t(special.size()))));
        putU16(f, h + 124, samplePresent.value_or(sample.empty() ? 0 : 1));
        putU16(f, h + 126, lastValue);
        for (size_t c = 0; c < 192; ++c) {
            const size_t at = 264 + 10 * c;
            f[at] = dir[c].flags;
            f[at + 1] = dir[c].aux;
            putU32(f, at + 2, dir[c].metrics);
            putU32(f, at + 6, uint32_t(dir[c].offset));
        }
        f.insert(f.end(), encoded.begin(), encoded.end());
        f.insert(f.end(), kerning.begin(), kerning.end());
        f.insert(f.end(), special.begin(), special.end());
        f.insert(f.end(), placement.begin(), placement.end());
        f.insert(f.end(), sample.begin(), sample.end());
        for (const auto& [code, record] : ext)
            f.insert(f.end(), record.begin(), record.end());
        putU32(f, h + 94, uint32_t(totalSize.value_or(int32_t(f.size()))));
        f.insert(f.end(), trailing.begin(), trailing.end());
        return f;
    }
};

// A font with every section: kerning, special records, placement tables, a sample character,
// run-length characters (one picture shared by two codes), RGBA pixels in the encoded data,
// extended records, and directory entries whose other bits are only carried.
inline FontBuilder RichFont()
{
    FontBuilder b;
    b.AddRunLength(65, {RunWord(1, 17, 255, 2), RunWord(3, 1), RunWord(0, 3), RunWord(2, 5, 128, 1)});
    b.dir[65].metrics = 0x0ABCDEF1; // carried bit fields
    b.dir[65].aux = 7;
    const int32_t shared = b.AddRunLength(66, {RunWord(1, 4, 200, 3, true), RunWord(1, 6, 90, 4), RunWord(3, 1),
                                               RunWord(0, 32, 0, 0, false, true), RunWord(1, 2)});
    b.ShareRunLength(67, shared);
    b.AddRGBA(70, 3, 2);
    b.dir[70].flags = 0x2A; // RGBA with a special record
    b.AddRunLength(71, {RunWord(1, 9, 255, 5)}, 0x0A);
    b.AddExt(80, 4, 3, true, 0xAA);
    b.AddExt(81, 2, 5);
    b.dir[90] = {0x15, 9, 0xFFFFFFFF, -5}; // not defined: carried as it is
    b.kerning = {1, 2, 3, 4, 5, 6, 7};
    b.AddSpecial(70);
    b.AddSpecial(71, 40);
    b.AddSpecial(80, 20);
    b.SetPlacement();
    b.SetSample(1, 5, 4, 2, 3);
    return b;
}

} // namespace gs::test
