#pragma once
// The platform's binary component stream ("TPF0"): a signature, the root component's class name
// and name, its properties (name and typed value each) up to an end marker, then its owned
// components up to another end marker. Palette files and Lyric settings files are stored in it.
//
// The reader works on bytes in memory and checks every length against what is left before it
// reads or allocates; a short or malformed stream raises EStreamError. Values it does not need
// can be skipped, nested lists, collections and owned components included (to a bounded depth).
// All numbers are little-endian.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"

namespace gs {

// Value kinds of the stream; each value starts with one of these bytes.
enum class ValueType : uint8_t {
    Null = 0,       // also the end marker of lists
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,   // 10-byte float
    String = 6,     // one length byte
    Ident = 7,      // one length byte
    False = 8,
    True = 9,
    Binary = 10,    // 32-bit length
    Set = 11,       // identifiers up to an empty one
    LString = 12,   // 32-bit length
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,   // 32-bit count of 16-bit characters
    Int64 = 19,
    UTF8String = 20, // 32-bit length
    Double = 21,
};

struct TComponentHeader {
    std::string className;
    std::string name;
};

class TComponentReader {
public:
    explicit TComponentReader(std::span<const uint8_t> data) : data_(data) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }

    // "TPF0"; anything else raises "Invalid stream format".
    void ReadSignature();
    // Signature, optional filer flags, class name and component name of the root component.
    TComponentHeader ReadRootHeader();
    // As ReadRootHeader, and the class name must be expectedClass (exact).
    void ReadRootHeader(const std::string& expectedClass);

    // Reads properties up to the end marker of the property list. For each, handler gets the
    // property name and returns true when it read the value itself; otherwise the value is
    // skipped.
    void ReadProperties(const std::function<bool(const std::string& name)>& handler);
    // Skips the owned components of the current component and reads their end marker.
    void SkipComponents();

    // Values.
    ValueType NextValue() const; // peeks at the next value type
    ValueType ReadValueType();
    bool EndOfList() const { return NextValue() == ValueType::Null; }
    void ReadListBegin();
    void ReadListEnd();
    // Int8, Int16 or Int32.
    int32_t ReadInteger();
    // Any integer form, Int64 included.
    int64_t ReadInt64();
    // String or LString as raw 8-bit bytes; WString and UTF8String become UTF-8.
    std::string ReadString();
    // A text value as UTF-8: String and LString hold 8-bit (Latin-1) characters, WString UTF-16,
    // UTF8String UTF-8 (malformed bytes become U+FFFD).
    std::string ReadText();
    // True or False.
    bool ReadBoolean();
    // An identifier (False, True, Nil and Null read as their names).
    std::string ReadIdent();
    std::vector<uint8_t> ReadBinary();
    // Skips one value of any kind, nested ones included.
    void SkipValue();

    // The length-prefixed short text of class, component and property names.
    std::string ReadShortString();

private:
    void SkipValue(int depth);
    void SkipProperties(int depth);
    void SkipComponent(int depth);
    uint8_t ReadU8();
    uint32_t ReadU32();
    void Need(size_t n) const;
    std::span<const uint8_t> Take(size_t n);
    [[noreturn]] void Fail(const std::string& what) const;

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

class TComponentWriter {
public:
    explicit TComponentWriter(std::vector<uint8_t>& out) : out_(out) {}

    // Signature, no filer flags, class name and component name.
    void WriteRootHeader(const std::string& className, const std::string& name = {});
    void WritePropertyName(const std::string& name) { WriteShortString(name); }
    void WriteListBegin() { WriteU8(uint8_t(ValueType::List)); }
    void WriteListEnd() { WriteU8(0); }
    // The shortest of Int8, Int16 and Int32 that holds the value.
    void WriteInteger(int32_t value);
    // String for up to 255 bytes, LString beyond.
    void WriteString(const std::string& text);
    // UTF-8 text as 8-bit (Latin-1) String or LString when every character has a Latin-1 form;
    // otherwise as WString, so that no character is lost.
    void WriteText(const std::string& text);
    void WriteBoolean(bool value) { WriteU8(uint8_t(value ? ValueType::True : ValueType::False)); }
    void WriteIdent(const std::string& ident);
    void WriteBinary(std::span<const uint8_t> bytes);
    // Raises EStreamError for texts longer than 255 bytes.
    void WriteShortString(const std::string& text);

private:
    void WriteU8(uint8_t v) { out_.push_back(v); }
    void WriteU32(uint32_t v);
    std::vector<uint8_t>& out_;
};

// The rest of a stream (from its position) as bytes; raises EStreamError when it is larger
// than maxBytes, so a reader never pulls a huge file into memory by mistake.
std::vector<uint8_t> ReadRestOfStream(TStream& stream, int64_t maxBytes);

} // namespace gs
