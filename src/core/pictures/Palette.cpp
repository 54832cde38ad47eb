/*
 * Holds eight 32-entry sub-palettes as one 1024-byte block and converts between its byte order and
 * 0x00BBGGRR colours. In each sub-palette entry 1 is the body, entry 2 the edge and entries 3 to
 * 31 the sub-colours 1 to 29; entry 0 is out of reach of the colour accessors. Those accessors
 * check their indexes and then go through EntryColor or SetEntryColor, while default contents and
 * loaded files arrive whole through SetData. WriteToStream and ReadFromStream share one order of
 * values, so they have to change together.
 */
#include "pictures/Palette.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/ComponentStream.h"
#include "base/Exceptions.h"

namespace gs {

namespace {

// Position in the user interface -> sub-palette number.
constexpr int kNumberAtPosition[8] = {5, 7, 3, 4, 6, 2, 8, 1};

constexpr int kBodyEntry = 1;
constexpr int kEdgeEntry = 2;

// The array starts zeroed, so entry 0 and byte 2 of each entry stay 0.
std::array<uint8_t, TMaxPalette::DataSize> MakeDefaultData()
{
    std::array<uint8_t, TMaxPalette::DataSize> data{};
    auto put = [&](int number, int entry, int r, int g, int b) {
        // Number 2, entry 3 starts at 1 * 128 + 3 * 4 = 140: green at 140, blue at 141, red at
        // 143.
        uint8_t* p = &data[size_t(number - 1) * 128 + size_t(entry) * 4];
        p[0] = uint8_t(g);
        p[1] = uint8_t(b);
        p[3] = uint8_t(r);
    };
    struct Row {
        int body[3], edge[3];
    };
    static constexpr Row rows[8] = {
        {{0, 0, 0}, {128, 128, 128}},       {{0, 191, 0}, {0, 128, 0}},
        {{0, 0, 191}, {0, 0, 128}},         {{0, 191, 191}, {0, 128, 128}},
        {{191, 0, 0}, {128, 0, 0}},         {{191, 191, 0}, {128, 128, 0}},
        {{191, 0, 191}, {128, 0, 128}},     {{217, 217, 217}, {128, 128, 128}},
    };
    for (int n = 1; n <= 8; ++n) {
        const Row& row = rows[n - 1];
        put(n, kBodyEntry, row.body[0], row.body[1], row.body[2]);
        put(n, kEdgeEntry, row.edge[0], row.edge[1], row.edge[2]);
        for (int c = 1; c <= TMaxPalette::SubColorCount; ++c) {
            // Runs from 8 at c = 1 to 232 at c = 29, so it fits a byte. Number 8 goes the other
            // way, from 248 down to 24.
            const int v = 8 * c;
            int r = 0, g = 0, b = 0;
            switch (n) {
            case 1: r = g = b = v; break;
            case 2: r = 0; g = 255; b = v; break;
            case 3: r = v; g = 0; b = 255; break;
            case 4: r = v; g = 255; b = 255; break;
            case 5: r = 255; g = v; b = 0; break;
            case 6: r = 255; g = 255; b = v; break;
            case 7: r = 255; g = v; b = 255; break;
            case 8: r = g = b = 256 - v; break;
            }
            // The offset of 2 steps over body and edge: c = 1 goes to entry 3 and c = 29 to entry
            // 31, the last one.
            put(n, c + 2, r, g, b);
        }
    }
    return data;
}

uint32_t EntryColor(const TSubPalette& sub, int entry)
{
    const uint8_t* p = &sub[size_t(entry) * 4];
    return uint32_t(p[3]) | uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16;
}

void SetEntryColor(TSubPalette& sub, int entry, uint32_t color)
{
    // Must come before the split into bytes: 0x80000005 stands for white, but unresolved it would
    // be stored as red 5.
    color = ColorToRGB(color);
    uint8_t* p = &sub[size_t(entry) * 4];
    p[3] = uint8_t(color);       // red
    p[0] = uint8_t(color >> 8);  // green
    p[1] = uint8_t(color >> 16); // blue
}

constexpr const char* kClassName = "TMaxPalette";
constexpr const char* kPropertyName = "Palette";
constexpr const char* kPaletteName = "iNFiNiT! Palette";
constexpr int kPaletteTag = 200;
// A palette file is about 1 KB; other writers may add a little. Far larger input is not one.
constexpr int64_t kMaxPaletteFile = 16 * 1024 * 1024;

} // namespace

uint32_t ColorToRGB(uint32_t color)
{
    if (!(color & 0x80000000u))
        return color;
    // The usual desktop colours of the classic system colour numbers.
    static constexpr uint32_t kSystemColors[31] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0,
    };
    // Bits 8 to 30 are ignored, and an index of 31 or more gives black. The table has the
    // 0x00BBGGRR layout too: index 13, 0xD77800, is red 0, green 0x78 and blue 0xD7.
    const uint32_t index = color & 0xFF;
    return index < 31 ? kSystemColors[index] : 0;
}

const std::array<uint8_t, TMaxPalette::DataSize>& DefaultPaletteData()
{
    // Built on the first call, so the constructor of a static palette can use it whatever the
    // order in which static objects are set up.
    static const auto data = MakeDefaultData();
    return data;
}

TMaxPalette& ProgramPalette()
{
    // One shared, changeable object: a colour set through the returned reference is seen by every
    // other user of it.
    static TMaxPalette palette;
    return palette;
}

void TMaxPalette::CheckColorIndex(int n)
{
    if (!IsValidColorIndex(n))
        throw Exception("Invalid Color Index");
}

void TMaxPalette::CheckSubColorIndex(int c)
{
    if (!IsValidSubColorIndex(c))
        throw Exception("Invalid Subpalette Color Index");
}

uint32_t TMaxPalette::GetBodyColor(int n) const
{
    // The check has to precede the cast below, where n = 0 would become a huge index.
    // CheckColorIndex is not used because its message differs.
    if (!IsValidColorIndex(n))
        throw Exception("Invalid Body Color Index");
    return EntryColor(subs_[size_t(n - 1)], kBodyEntry);
}

void TMaxPalette::SetBodyColor(int n, uint32_t color)
{
    if (!IsValidColorIndex(n))
        throw Exception("Invalid Body Color Index");
    SetEntryColor(subs_[size_t(n - 1)], kBodyEntry, color);
}

uint32_t TMaxPalette::GetEdgeColor(int n) const
{
    if (!IsValidColorIndex(n))
        throw Exception("Invalid Edge Color Index");
    return EntryColor(subs_[size_t(n - 1)], kEdgeEntry);
}

void TMaxPalette::SetEdgeColor(int n, uint32_t color)
{
    if (!IsValidColorIndex(n))
        throw Exception("Invalid Edge Color Index");
    SetEntryColor(subs_[size_t(n - 1)], kEdgeEntry, color);
}

uint32_t TMaxPalette::GetSubColor(int n, int c) const
{
    CheckColorIndex(n);
    CheckSubColorIndex(c);
    return EntryColor(subs_[size_t(n - 1)], c + 2);
}

void TMaxPalette::SetSubColor(int n, int c, uint32_t color)
{
    CheckColorIndex(n);
    CheckSubColorIndex(c);
    SetEntryColor(subs_[size_t(n - 1)], c + 2, color);
}

void TMaxPalette::SetData(std::span<const uint8_t> bytes)
{
    // Tested before the copy, so a wrong length leaves the palette as it was.
    if (bytes.size() != DataSize)
        throw Exception("Invalid Palette Size");
    std::memcpy(subs_.data(), bytes.data(), DataSize);
}

std::span<const uint8_t, TMaxPalette::DataSize> TMaxPalette::Data() const
{
    // This is a view of the palette's own storage, not a copy: it shows later changes and must not
    // outlive the object.
    return std::span<const uint8_t, DataSize>(subs_[0].data(), DataSize);
}

void TMaxPalette::LoadDefault() { SetData(DefaultPaletteData()); }

int TMaxPalette::PaletteNumberOf(int position)
{
    // Position 1 gives number 5 and position 8 gives number 1. The table holds each number once,
    // so every sub-palette has a position.
    return position >= 1 && position <= 8 ? kNumberAtPosition[position - 1] : -1;
}

TSubPalette* TMaxPalette::SubPalette(int position)
{
    const int n = PaletteNumberOf(position);
    // The pointer leads into this object. Bytes written through it change the palette directly,
    // without the resolving of system colours that the setters do.
    return n < 0 ? nullptr : &subs_[size_t(n - 1)];
}

const TSubPalette* TMaxPalette::SubPalette(int position) const
{
    return const_cast<TMaxPalette*>(this)->SubPalette(position);
}

TSubPalette* TMaxPalette::SubPaletteByNumber(int n)
{
    return IsValidColorIndex(n) ? &subs_[size_t(n - 1)] : nullptr;
}

const TSubPalette* TMaxPalette::SubPaletteByNumber(int n) const
{
    return const_cast<TMaxPalette*>(this)->SubPaletteByNumber(n);
}

void TMaxPalette::WriteToStream(TStream& stream) const
{
    std::vector<uint8_t> out;
    // Room for the 1024 data bytes and 55 bytes around them. It is a capacity, not a limit.
    out.reserve(1079);
    TComponentWriter w(out);
    w.WriteRootHeader(kClassName);
    w.WritePropertyName(kPropertyName);
    w.WriteInteger(kPaletteTag);
    w.WriteString(kPaletteName);
    w.WriteString(std::string(reinterpret_cast<const char*>(subs_.data()), DataSize));
    w.WriteInteger(0); // no further texts
    w.WriteListEnd();  // end of the properties
    w.WriteListEnd();  // end of the owned components
    // The component is complete in memory before the stream receives its first byte.
    stream.WriteBuffer(out.data(), int64_t(out.size()));
}

void TMaxPalette::ReadFromStream(TStream& stream)
{
    const std::vector<uint8_t> bytes = ReadRestOfStream(stream, kMaxPaletteFile);
    TComponentReader r(bytes);
    r.ReadRootHeader();
    // The bytes wait here until the whole component has been read; subs_ is not touched before the
    // last statement.
    std::string data;
    bool found = false;
    r.ReadProperties([&](const std::string& name) {
        if (name != kPropertyName)
            return false;
        // The values must be taken in the order they were written, unused ones included, or the
        // next read would start at the wrong value.
        r.ReadInteger(); // tag, not used
        r.ReadString();  // palette name, not used
        data = r.ReadString();
        if (data.size() != DataSize)
            throw Exception("Invalid Palette Size");
        const int32_t extra = r.ReadInteger();
        // WriteToStream stores a count of 0. Texts counted by another writer are read and dropped;
        // a negative count reads none.
        for (int32_t i = 0; i < extra; ++i)
            r.ReadString();
        found = true;
        return true;
    });
    r.SkipComponents();
    if (!found) // no palette data at all
        throw Exception("Invalid Palette Size");
    SetData(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

void TMaxPalette::LoadFromFile(const std::filesystem::path& path)
{
    TFileStream stream(path, FileMode::OpenRead);
    ReadFromStream(stream);
}

void TMaxPalette::SaveToFile(const std::filesystem::path& path) const
{
    SaveFileAtomically(path, [this](TStream& s) { WriteToStream(s); });
}

} // namespace gs
