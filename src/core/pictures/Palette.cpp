#include "pictures/Palette.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"

namespace gs {

namespace {

// Position in the user interface -> sub-palette number.
constexpr int kNumberAtPosition[8] = {5, 7, 3, 4, 6, 2, 8, 1};

constexpr int kBodyEntry = 1;
constexpr int kEdgeEntry = 2;

std::array<uint8_t, TMaxPalette::DataSize> MakeDefaultData()
{
    std::array<uint8_t, TMaxPalette::DataSize> data{};
    auto put = [&](int number, int entry, int r, int g, int b) {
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
    color = ColorToRGB(color);
    uint8_t* p = &sub[size_t(entry) * 4];
    p[3] = uint8_t(color);       // red
    p[0] = uint8_t(color >> 8);  // green
    p[1] = uint8_t(color >> 16); // blue
}

// --- The binary component stream, as far as a palette file needs it ---

enum ValueType : uint8_t {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
    vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
    vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
    vaUTF8String = 20, vaDouble = 21,
};

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
constexpr const char* kClassName = "TMaxPalette";
constexpr const char* kPropertyName = "Palette";
constexpr const char* kPaletteName = "iNFiNiT! Palette";
constexpr int kPaletteTag = 200;
// Nesting of lists, collections and owned components a reader follows before it gives up.
constexpr int kMaxDepth = 64;

[[noreturn]] void BadStream() { throw EStreamError("Invalid stream format"); }
[[noreturn]] void BadValue() { throw EStreamError("Invalid property value"); }

class ComponentWriter {
public:
    explicit ComponentWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Byte(uint8_t b) { out_.push_back(b); }
    void Bytes(const void* p, size_t n)
    {
        auto b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void ShortStr(const std::string& s)
    {
        Byte(uint8_t(s.size()));
        Bytes(s.data(), s.size());
    }
    // The shortest integer form that holds the value.
    void Integer(int32_t v)
    {
        uint8_t b[4];
        if (v >= -128 && v <= 127) {
            Byte(vaInt8);
            Byte(uint8_t(int8_t(v)));
        } else if (v >= -32768 && v <= 32767) {
            Byte(vaInt16);
            storeU16LE(b, uint16_t(int16_t(v)));
            Bytes(b, 2);
        } else {
            Byte(vaInt32);
            storeU32LE(b, uint32_t(v));
            Bytes(b, 4);
        }
    }
    void Text(const void* p, size_t n)
    {
        if (n <= 255) {
            Byte(vaString);
            Byte(uint8_t(n));
        } else {
            uint8_t b[4];
            Byte(vaLString);
            storeU32LE(b, uint32_t(n));
            Bytes(b, 4);
        }
        Bytes(p, n);
    }

private:
    std::vector<uint8_t>& out_;
};

class ComponentReader {
public:
    explicit ComponentReader(TStream& s) : s_(s) {}

    void Need(int64_t n)
    {
        if (n < 0 || s_.Remaining() < n)
            throw EStreamError("Stream read error");
    }
    uint8_t Byte()
    {
        uint8_t b;
        Need(1);
        s_.ReadBuffer(&b, 1);
        return b;
    }
    uint8_t Peek()
    {
        uint8_t b = Byte();
        s_.Seek(-1, SeekOrigin::Current);
        return b;
    }
    void Skip(int64_t n)
    {
        Need(n);
        s_.Seek(n, SeekOrigin::Current);
    }
    uint32_t U32()
    {
        uint8_t b[4];
        Need(4);
        s_.ReadBuffer(b, 4);
        return loadU32LE(b);
    }
    std::string ShortStr()
    {
        const uint8_t n = Byte();
        std::string s(n, '\0');
        Need(n);
        s_.ReadBuffer(s.data(), n);
        return s;
    }
    bool EndOfList() { return Peek() == vaNull; }
    void ListEnd()
    {
        if (Byte() != vaNull)
            BadStream();
    }

    int32_t Integer()
    {
        uint8_t b[4];
        switch (Byte()) {
        case vaInt8: return int8_t(Byte());
        case vaInt16: Need(2); s_.ReadBuffer(b, 2); return int16_t(loadU16LE(b));
        case vaInt32: return int32_t(U32());
        default: BadValue();
        }
    }

    // A text value; single-byte texts only (wide texts never carry palette data).
    std::vector<uint8_t> Text()
    {
        uint32_t n;
        switch (Byte()) {
        case vaString: n = Byte(); break;
        case vaLString:
        case vaUTF8String: n = U32(); break;
        case vaWString: {
            // Keep the position right for what follows; the contents are not used as data.
            n = U32();
            Skip(int64_t(n) * 2);
            return {};
        }
        default: BadValue();
        }
        Need(n);
        std::vector<uint8_t> bytes(n);
        if (n)
            s_.ReadBuffer(bytes.data(), n);
        return bytes;
    }

    void SkipValue(int depth)
    {
        if (depth > kMaxDepth)
            BadStream();
        switch (Byte()) {
        case vaNull: case vaFalse: case vaTrue: case vaNil: return;
        case vaList:
            while (!EndOfList())
                SkipValue(depth + 1);
            ListEnd();
            return;
        case vaInt8: Skip(1); return;
        case vaInt16: Skip(2); return;
        case vaInt32: case vaSingle: Skip(4); return;
        case vaInt64: case vaCurrency: case vaDate: case vaDouble: Skip(8); return;
        case vaExtended: Skip(10); return;
        case vaString: case vaIdent: Skip(Byte()); return;
        case vaBinary: case vaLString: case vaUTF8String: Skip(U32()); return;
        case vaWString: Skip(int64_t(U32()) * 2); return;
        case vaSet:
            while (true) {
                const uint8_t n = Byte();
                if (n == 0)
                    return;
                Skip(n);
            }
        case vaCollection:
            while (!EndOfList()) {
                const uint8_t next = Peek();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                    SkipValue(depth + 1);
                if (Byte() != vaList)
                    BadStream();
                while (!EndOfList())
                    SkipProperty(depth + 1);
                ListEnd();
            }
            ListEnd();
            return;
        default: BadValue();
        }
    }

    void SkipProperty(int depth)
    {
        ShortStr();
        SkipValue(depth);
    }

    // An optional filer-flags prefix before a component's class name.
    void ComponentPrefix()
    {
        if ((Peek() & 0xF0) == 0xF0) {
            const uint8_t flags = Byte() & 0x0F;
            if (flags & 0x02) // child position
                Integer();
        }
    }

    // An owned component of some other kind: skipped whole.
    void SkipComponent(int depth)
    {
        if (depth > kMaxDepth)
            BadStream();
        ComponentPrefix();
        ShortStr();
        ShortStr();
        while (!EndOfList())
            SkipProperty(depth + 1);
        ListEnd();
        while (!EndOfList())
            SkipComponent(depth + 1);
        ListEnd();
    }

private:
    TStream& s_;
};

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
    const uint32_t index = color & 0xFF;
    return index < 31 ? kSystemColors[index] : 0;
}

const std::array<uint8_t, TMaxPalette::DataSize>& DefaultPaletteData()
{
    static const auto data = MakeDefaultData();
    return data;
}

TMaxPalette& ProgramPalette()
{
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
    if (bytes.size() != DataSize)
        throw Exception("Invalid Palette Size");
    std::memcpy(subs_.data(), bytes.data(), DataSize);
}

std::span<const uint8_t, TMaxPalette::DataSize> TMaxPalette::Data() const
{
    return std::span<const uint8_t, DataSize>(subs_[0].data(), DataSize);
}

void TMaxPalette::LoadDefault() { SetData(DefaultPaletteData()); }

int TMaxPalette::PaletteNumberOf(int position)
{
    return position >= 1 && position <= 8 ? kNumberAtPosition[position - 1] : -1;
}

TSubPalette* TMaxPalette::SubPalette(int position)
{
    const int n = PaletteNumberOf(position);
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
    out.reserve(1079);
    ComponentWriter w(out);
    w.Bytes(kSignature, 4);
    w.ShortStr(kClassName);
    w.ShortStr("");
    w.ShortStr(kPropertyName);
    w.Integer(kPaletteTag);
    w.Text(kPaletteName, std::strlen(kPaletteName));
    w.Text(subs_.data(), DataSize);
    w.Integer(0); // no further texts
    w.Byte(vaNull); // end of the properties
    w.Byte(vaNull); // end of the owned components
    stream.WriteBuffer(out.data(), int64_t(out.size()));
}

void TMaxPalette::ReadFromStream(TStream& stream)
{
    ComponentReader r(stream);
    char signature[4];
    r.Need(4);
    stream.ReadBuffer(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        BadStream();
    r.ComponentPrefix();
    r.ShortStr(); // class name
    r.ShortStr(); // component name
    std::vector<uint8_t> data;
    bool found = false;
    while (!r.EndOfList()) {
        const std::string name = r.ShortStr();
        if (name != kPropertyName) {
            r.SkipValue(0);
            continue;
        }
        r.Integer(); // tag, not used
        r.Text();    // palette name, not used
        data = r.Text();
        if (data.size() != DataSize)
            throw Exception("Invalid Palette Size");
        const int32_t extra = r.Integer();
        for (int32_t i = 0; i < extra; ++i)
            r.Text();
        found = true;
    }
    r.ListEnd();
    while (!r.EndOfList())
        r.SkipComponent(0);
    r.ListEnd();
    if (!found)
        throw Exception("Invalid Palette Size");
    SetData(data);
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
