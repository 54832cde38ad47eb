/*
 * Reads and writes tagged binary component streams, and loads the rest of a TStream into memory
 * for such parsing. The reader keeps one position that its methods advance: root header first,
 * then properties, then owned components, each list closed by a zero byte. Typed reads peek at the
 * tag before consuming it, and length checks go through Need, so bad input ends in EStreamError.
 * Skipping is recursive and carries a depth to bound it. The writer appends to the caller's vector
 * and relies on its caller to issue headers, names, values and end markers in the right order.
 */
#include "base/ComponentStream.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/Text.h"

namespace gs {

namespace {

// Deep enough for anything a settings or palette file holds; bounds the recursion of skipping.
constexpr int kMaxDepth = 32;

// Bit pattern of the optional filer-flags byte that may precede a component's class name.
constexpr uint8_t kFilerFlagsMask = 0xF0;
// When this bit is set, an integer value follows the flags byte. A byte of F2 thus announces flags
// and an integer, F0 only flags.
constexpr uint8_t kFilerChildPos = 0x02;

// Input is taken in whole 16-bit units, so an odd last byte would be ignored. Surrogate pairs are
// joined into one character, and half a pair becomes U+FFFD.
std::string Utf16LEToUtf8(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        uint32_t u = loadU16LE(&bytes[2 * i]);
        // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the second unit is
        // no low surrogate it is not consumed, and the next round treats it as a character of its
        // own.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            uint32_t lo = loadU16LE(&bytes[2 * (i + 1)]);
            if (lo >= 0xDC00 && lo < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD; // a lone surrogate
        AppendUtf8(out, u);
    }
    return out;
}

} // namespace

// --- reader ---------------------------------------------------------------------------------

void TComponentReader::Fail(const std::string& what) const
{
    throw EStreamError(Format("Invalid stream format: %s (at byte %zu)", what.c_str(), pos_));
}

// The check compares with what is left, not pos_ + n with the size, so a huge length from the
// stream cannot wrap the sum. It relies on pos_ never passing the end.
void TComponentReader::Need(size_t n) const
{
    if (n > data_.size() - pos_)
        throw EStreamError(Format("Unexpected end of component stream (at byte %zu, %zu more bytes needed)",
                                  pos_, n));
}

// The result is a view of the input. Because the check comes first, callers that copy it allocate
// only for bytes that really exist.
std::span<const uint8_t> TComponentReader::Take(size_t n)
{
    Need(n);
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

uint8_t TComponentReader::ReadU8()
{
    Need(1);
    return data_[pos_++];
}

uint32_t TComponentReader::ReadU32()
{
    return loadU32LE(Take(4).data());
}

void TComponentReader::ReadSignature()
{
    if (Remaining() < 4 || std::memcmp(&data_[pos_], "TPF0", 4) != 0)
        throw EStreamError("Invalid stream format: the signature \"TPF0\" is missing");
    pos_ += 4;
}

std::string TComponentReader::ReadShortString()
{
    uint8_t len = ReadU8();
    auto s = Take(len);
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

TComponentHeader TComponentReader::ReadRootHeader()
{
    ReadSignature();
    Need(1);
    // The byte is only peeked at, since without flags it is already the length byte of the class
    // name and must stay for ReadShortString.
    if ((data_[pos_] & kFilerFlagsMask) == kFilerFlagsMask) {
        uint8_t flags = ReadU8() & 0x0F;
        if (flags & kFilerChildPos)
            ReadInteger();
    }
    TComponentHeader h;
    h.className = ReadShortString();
    h.name = ReadShortString();
    if (h.className.empty())
        Fail("empty class name");
    return h;
}

void TComponentReader::ReadRootHeader(const std::string& expectedClass)
{
    TComponentHeader h = ReadRootHeader();
    if (h.className != expectedClass)
        throw EStreamError(Format("Invalid stream format: class \"%s\" found where \"%s\" was expected",
                                  h.className.c_str(), expectedClass.c_str()));
}

// A handler that returns true must have consumed exactly the one value; one that returns false
// must not have moved the position, or SkipValue would start in the middle of a value and misread
// everything after it.
void TComponentReader::ReadProperties(const std::function<bool(const std::string& name)>& handler)
{
    // The end marker is a zero byte standing where the next name's length would be, so it has to
    // be tested before a name is read.
    while (!EndOfList()) {
        std::string name = ReadShortString();
        if (name.empty())
            Fail("empty property name");
        if (!handler(name))
            SkipValue(0);
    }
    ReadListEnd();
}

void TComponentReader::SkipComponents()
{
    while (!EndOfList())
        SkipComponent(1);
    ReadListEnd();
}

// A nested component has the layout of the root without the signature: optional flags, class name,
// name, properties, then its own components. Both lists have their own end marker, so a component
// with neither properties nor children still ends in two zero bytes.
void TComponentReader::SkipComponent(int depth)
{
    if (depth > kMaxDepth)
        Fail("components nested too deeply");
    Need(1);
    if ((data_[pos_] & kFilerFlagsMask) == kFilerFlagsMask) {
        uint8_t flags = ReadU8() & 0x0F;
        if (flags & kFilerChildPos)
            ReadInteger();
    }
    if (ReadShortString().empty())
        Fail("empty class name");
    ReadShortString(); // component name
    SkipProperties(depth);
    while (!EndOfList())
        SkipComponent(depth + 1);
    ReadListEnd();
}

void TComponentReader::SkipProperties(int depth)
{
    while (!EndOfList()) {
        if (ReadShortString().empty())
            Fail("empty property name");
        // Values continue the count of the component that holds them, so nesting of components and
        // of values draws on the same limit.
        SkipValue(depth + 1);
    }
    ReadListEnd();
}

// The byte is cast without a range check, so the result may be no listed enumerator; ReadValueType
// is the one that rejects unknown tags.
ValueType TComponentReader::NextValue() const
{
    Need(1);
    return ValueType(data_[pos_]);
}

ValueType TComponentReader::ReadValueType()
{
    uint8_t v = ReadU8();
    if (v > uint8_t(ValueType::Double)) {
        // Steps back so that the position in the message is that of the offending byte, not the
        // one after it.
        --pos_;
        Fail(Format("unknown value type %u", unsigned(v)));
    }
    return ValueType(v);
}

void TComponentReader::ReadListBegin()
{
    if (NextValue() != ValueType::List)
        Fail("a list was expected");
    ++pos_;
}

void TComponentReader::ReadListEnd()
{
    if (NextValue() != ValueType::Null)
        Fail("the end of a list was expected");
    ++pos_;
}

// The narrow forms are sign-extended: tag 2 with byte FE gives -2. On another tag the position has
// not moved when the error is raised.
int32_t TComponentReader::ReadInteger()
{
    switch (NextValue()) {
    case ValueType::Int8: ++pos_; return int8_t(ReadU8());
    case ValueType::Int16: ++pos_; return int16_t(loadU16LE(Take(2).data()));
    case ValueType::Int32: ++pos_; return int32_t(ReadU32());
    default: Fail("an integer was expected");
    }
}

int64_t TComponentReader::ReadInt64()
{
    if (NextValue() == ValueType::Int64) {
        ++pos_;
        auto s = Take(8);
        // The low 32 bits come first. Both halves are widened before being joined, as shifting a
        // 32-bit value by 32 would be undefined.
        return int64_t(uint64_t(loadU32LE(s.data())) | uint64_t(loadU32LE(s.data() + 4)) << 32);
    }
    return ReadInteger();
}

std::string TComponentReader::ReadString()
{
    switch (NextValue()) {
    case ValueType::String: {
        ++pos_;
        return ReadShortString();
    }
    case ValueType::LString:
    case ValueType::UTF8String: {
        ++pos_;
        uint32_t len = ReadU32();
        auto s = Take(len);
        return std::string(reinterpret_cast<const char*>(s.data()), s.size());
    }
    case ValueType::WString: {
        ++pos_;
        uint32_t count = ReadU32();
        // The count is in 16-bit units, not bytes. With 10 bytes left a count of 6 exceeds 5, and
        // Need raises, naming the 12 bytes wanted.
        if (count > Remaining() / 2)
            Need(size_t(count) * 2);
        return Utf16LEToUtf8(Take(size_t(count) * 2));
    }
    default: Fail("a string was expected");
    }
}

std::string TComponentReader::ReadText()
{
    // The tag has to be noted before ReadString consumes it, because the returned bytes no longer
    // tell which encoding they are in.
    const ValueType type = NextValue();
    std::string text = ReadString();
    if (type == ValueType::String || type == ValueType::LString)
        return Latin1ToUtf8(text);
    if (type != ValueType::UTF8String)
        return text;
    // Malformed bytes become U+FFFD, so that the text is UTF-8 whatever the file held.
    std::string clean;
    // The text is decoded and encoded again character by character; DecodeUtf8 returns how many
    // bytes it used, which drives the loop.
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        i += DecodeUtf8(text, i, cp);
        AppendUtf8(clean, cp);
    }
    return clean;
}

bool TComponentReader::ReadBoolean()
{
    switch (NextValue()) {
    case ValueType::False: ++pos_; return false;
    case ValueType::True: ++pos_; return true;
    default: Fail("a boolean was expected");
    }
}

// The tags for False, True, nil and Null carry no text of their own, so their names are supplied
// here; only Ident is followed by a short string.
std::string TComponentReader::ReadIdent()
{
    switch (NextValue()) {
    case ValueType::Ident: ++pos_; return ReadShortString();
    case ValueType::False: ++pos_; return "False";
    case ValueType::True: ++pos_; return "True";
    case ValueType::Nil: ++pos_; return "nil";
    case ValueType::Null: ++pos_; return "Null";
    default: Fail("an identifier was expected");
    }
}

std::vector<uint8_t> TComponentReader::ReadBinary()
{
    if (NextValue() != ValueType::Binary)
        Fail("binary data was expected");
    ++pos_;
    uint32_t len = ReadU32();
    auto s = Take(len);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void TComponentReader::SkipValue()
{
    SkipValue(0);
}

// The depth grows with each list or collection entered, so crafted or damaged input cannot exhaust
// the stack: at 33 it raises. Fixed-size values are passed over with Take, which still checks that
// their bytes are there.
void TComponentReader::SkipValue(int depth)
{
    if (depth > kMaxDepth)
        Fail("values nested too deeply");
    switch (ReadValueType()) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
        return;
    case ValueType::List:
        while (!EndOfList())
            SkipValue(depth + 1);
        ReadListEnd();
        return;
    case ValueType::Int8: Take(1); return;
    case ValueType::Int16: Take(2); return;
    case ValueType::Int32:
    case ValueType::Single: Take(4); return;
    case ValueType::Int64:
    case ValueType::Currency:
    case ValueType::Date:
    case ValueType::Double: Take(8); return;
    case ValueType::Extended: Take(10); return;
    case ValueType::String:
    case ValueType::Ident: ReadShortString(); return;
    case ValueType::Binary:
    case ValueType::LString:
    // The 32-bit length counts bytes for these three kinds, unlike the WString count below.
    case ValueType::UTF8String: Take(ReadU32()); return;
    case ValueType::WString: {
        uint32_t count = ReadU32();
        if (count > Remaining() / 2)
            Need(size_t(count) * 2);
        Take(size_t(count) * 2);
        return;
    }
    case ValueType::Set:
        // A set has no separate end marker: the zero length of an empty identifier closes it, and
        // ReadShortString consumes that byte.
        while (!ReadShortString().empty()) {
        }
        return;
    case ValueType::Collection:
        while (!EndOfList()) {
            // Each item is an optional integer, a list tag, then properties up to their end
            // marker, which SkipProperties consumes. The zero byte after the last item closes the
            // collection itself.
            ValueType t = NextValue();
            if (t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32)
                ReadInteger(); // the item's order number
            ReadListBegin();
            SkipProperties(depth + 1);
        }
        ReadListEnd();
        return;
    }
    Fail("unknown value type");
}

// --- writer ---------------------------------------------------------------------------------

void TComponentWriter::WriteU32(uint32_t v)
{
    uint8_t b[4];
    storeU32LE(b, v);
    out_.insert(out_.end(), b, b + 4);
}

void TComponentWriter::WriteShortString(const std::string& text)
{
    // The length has to fit in one byte. The check precedes the first append, so a refused name
    // adds nothing here.
    if (text.size() > 255)
        throw EStreamError(Format("Name too long for a component stream: %zu characters", text.size()));
    WriteU8(uint8_t(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}

void TComponentWriter::WriteRootHeader(const std::string& className, const std::string& name)
{
    out_.insert(out_.end(), {'T', 'P', 'F', '0'});
    WriteShortString(className);
    WriteShortString(name);
}

// 127 is written as 02 7F, 128 as 03 80 00 and 40000 as 04 40 9C 00 00. ReadInteger accepts all
// three forms, so the width chosen does not matter to it.
void TComponentWriter::WriteInteger(int32_t value)
{
    if (value >= -128 && value <= 127) {
        WriteU8(uint8_t(ValueType::Int8));
        WriteU8(uint8_t(int8_t(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteU8(uint8_t(ValueType::Int16));
        uint8_t b[2];
        storeU16LE(b, uint16_t(int16_t(value)));
        out_.insert(out_.end(), b, b + 2);
    } else {
        WriteU8(uint8_t(ValueType::Int32));
        WriteU32(uint32_t(value));
    }
}

// The bytes are stored as given, with no conversion. ReadText takes both of these kinds for
// Latin-1, so UTF-8 text beyond ASCII should go through WriteText instead.
void TComponentWriter::WriteString(const std::string& text)
{
    if (text.size() <= 255) {
        WriteU8(uint8_t(ValueType::String));
        WriteShortString(text);
    } else {
        if (text.size() > 0xFFFFFFFFu)
            throw EStreamError("Text too long for a component stream");
        WriteU8(uint8_t(ValueType::LString));
        WriteU32(uint32_t(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }
}

void TComponentWriter::WriteText(const std::string& text)
{
    bool fits = false;
    const std::string latin1 = Utf8ToLatin1(text, &fits);
    if (fits) {
        WriteString(latin1);
        return;
    }
    // The units are collected first because their count precedes them in the stream and is known
    // only after the conversion.
    std::vector<uint8_t> units;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        i += DecodeUtf8(text, i, cp);
        const auto put = [&](uint32_t u) {
            units.push_back(uint8_t(u));
            units.push_back(uint8_t(u >> 8));
        };
        // Characters above U+FFFF take two units. For U+1F600 the offset is 0xF600, whose upper
        // part 0x3D gives D83D and lower part 0x200 gives DE00, the reverse of Utf16LEToUtf8.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    if (units.size() / 2 > 0xFFFFFFFFu)
        throw EStreamError("Text too long for a component stream");
    WriteU8(uint8_t(ValueType::WString));
    // The stored count is units, half the number of bytes gathered.
    WriteU32(uint32_t(units.size() / 2));
    out_.insert(out_.end(), units.begin(), units.end());
}

void TComponentWriter::WriteIdent(const std::string& ident)
{
    WriteU8(uint8_t(ValueType::Ident));
    WriteShortString(ident);
}

void TComponentWriter::WriteBinary(std::span<const uint8_t> bytes)
{
    // The length field has 32 bits; checking before the tag is written keeps a refused value from
    // leaving a partial one in the output.
    if (bytes.size() > 0xFFFFFFFFu)
        throw EStreamError("Binary value too long for a component stream");
    WriteU8(uint8_t(ValueType::Binary));
    WriteU32(uint32_t(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ReadRestOfStream(TStream& stream, int64_t maxBytes)
{
    int64_t rest = stream.Remaining();
    // A negative remainder counts as nothing left and gives an empty result; it would otherwise
    // turn into an enormous size in the cast below.
    if (rest < 0)
        rest = 0;
    // The limit is inclusive and is tested before the vector is allocated.
    if (rest > maxBytes)
        throw EStreamError(Format("Stream too large: %lld bytes (at most %lld expected)",
                                  static_cast<long long>(rest), static_cast<long long>(maxBytes)));
    std::vector<uint8_t> bytes(static_cast<size_t>(rest));
    if (rest)
        stream.ReadBuffer(bytes.data(), rest);
    return bytes;
}

} // namespace gs
