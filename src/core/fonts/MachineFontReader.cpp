// Reading a machine font file into a TMachineFont. The file is read once, whole, into one buffer;
// the blocks the font keeps are views of that buffer, so nothing is copied twice. Every length is
// checked against what the stream holds before it is taken.
#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "fonts/MachineFontStreams.h"
#include "fonts/RunLengthCodec.h"

namespace gs {

bool TMachineFont::LoadFromStream(TStream& stream)
{
    Clear();
    const int64_t start = stream.Position();
    int64_t parsed = 0;
    try {
        const int64_t size = stream.Size();
        if (size == 0)
            return false;
        if (size < kMachineFontFixedSize)
            throw Exception("Invalid File Size");

        // The rest of the stream in one read; the blocks the font keeps are cut from it.
        TBufferBlockReader in(ReadRestOfStream(stream));
        const auto done = [&] { parsed = in.Position(); };
        try {
            in.Read(fileHeader_.data(), kFileHeaderSize, {""});
            UnpackFontHeader(in.Take(kFontHeaderSize, {"Font Header"}), header_);

            // The whole directory when it is there; otherwise the message names the entry where
            // the stream ends.
            const uint8_t* dirBytes = nullptr;
            if (in.Remaining() >= int64_t(kMachineFontChars) * kDirEntrySize) {
                dirBytes = in.Take(kMachineFontChars * kDirEntrySize, {"Char Directory"});
            } else {
                for (int code = 0; code < kMachineFontChars; ++code) {
                    const uint8_t* entry = in.Take(kDirEntrySize, {"Char Directory - #%d", code});
                    if (code == 0)
                        dirBytes = entry;
                }
            }
            for (int code = 0; code < kMachineFontChars; ++code)
                UnpackDirEntry(dirBytes + code * kDirEntrySize, dir_[size_t(code)]);

            for (int code = 0; code < kMachineFontChars; ++code)
                GetCharData(code); // raises for offsets outside the encoded data

            if (header_.EncodedSize > 0)
                encoded_ = in.ReadBlock(header_.EncodedSize, {"Encoded Font Data"});
            if (header_.KerningSize != 0)
                kerning_ = in.ReadBlock(header_.KerningSize, {"(Kerning Table)"});

            ReadSpecialRecords(in);

            if (header_.Flags & hfPlacementTables) {
                in.Read(placement_.data(), kPlacementSize, {"(Placement Tables)"});
                placementPresent_ = kPlacementSize;
            }

            if (header_.SamplePresent != 0) {
                uint8_t sampleHead[kSampleHeaderSize];
                in.Read(sampleHead, kSampleHeaderSize, {"(Sample Character Data Header"});
                for (size_t i = 0; i < 5; ++i)
                    sampleHeader_[i] = loadU16BE(sampleHead + 2 * i);
                const int64_t data = int64_t(sampleHeader_[1]) * sampleHeader_[2] +
                                     int64_t(sampleHeader_[3]) * sampleHeader_[4];
                sample_ = in.ReadBlockAfter(sampleHead, kSampleHeaderSize, data, {"(Sample Character Data)"});
            }

            ReadExtendedArea(in);
        } catch (...) {
            done();
            throw;
        }
        done();
        ComputeCharSizes();
        empty_ = false;
    } catch (...) {
        Clear();
        stream.SetPosition(start + parsed);
        throw;
    }
    // The stream is left after the font's last section, as if each block had been read alone.
    stream.SetPosition(start + parsed);
    return true;
}

template <class Reader>
void TMachineFont::ReadSpecialRecords(Reader& in)
{
    const int64_t announced = header_.SpecialSize;
    if (announced < 0)
        throw Exception("Invalid Spec Char Data Size");
    int64_t consumed = 0;
    while (consumed < announced) {
        uint8_t head[kSpecialHeaderSize];
        in.Read(head, kSpecialHeaderSize, {"Special Character Data"});
        consumed += kSpecialHeaderSize;
        const uint16_t code = loadU16BE(head);
        const uint16_t flags = loadU16BE(head + 2);
        const bool hasLength = (flags & 0x0004) != 0;
        const int16_t length = loadI16BE(head + 14);
        if (code >= kMachineFontChars) {
            if (hasLength && length > kSpecialHeaderSize) {
                const int64_t rest = length - kSpecialHeaderSize;
                in.Skip(rest, {"Special Character Data - Bogus Data"});
                consumed += rest;
            }
            continue;
        }
        special_[code].reset();
        if (hasLength) {
            if (length < kSpecialHeaderSize)
                throw Exception(Format("Invalid Spec Char Data Size. Ascii %d.", int(code)));
            const int64_t rest = length - kSpecialHeaderSize;
            special_[code] = in.ReadBlockAfter(head, kSpecialHeaderSize, rest, {"Special Character Data"});
            consumed += rest;
        } else {
            special_[code] = in.ReadBlockAfter(head, kSpecialHeaderSize, 0, {"Special Character Data"});
        }
    }

    // Only defined characters marked as special keep their records.
    int64_t kept = 0;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if ((dir_[size_t(code)].Flags & (cfDefined | cfSpecial)) != (cfDefined | cfSpecial))
            special_[size_t(code)].reset();
        kept += int64_t(special_[size_t(code)].size());
    }
    if (kept != announced) {
        header_.TotalSize = int32_t(int64_t(header_.TotalSize) + kept - announced);
        header_.SpecialSize = int32_t(kept);
    }
}

template void TMachineFont::ReadSpecialRecords(TStreamBlockReader& in);
template void TMachineFont::ReadSpecialRecords(TBufferBlockReader& in);

void TMachineFont::ReadExtendedArea(TBufferBlockReader& in)
{
    constexpr uint8_t kExtMask = cfExtended | cfDefined;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if ((dir_[size_t(code)].Flags & kExtMask) != kExtMask)
            continue;
        TCharDirEntry& e = dir_[size_t(code)];
        TExtRecord& r = ext_[size_t(code)];
        in.Read(r.Header.data(), kExtHeaderSize, {"(Extended RGB Area - Char #%d Header).", code});
        const int64_t length = r.Length();
        const int64_t w1 = r.WidthPlusOne(), h1 = r.HeightPlusOne();
        // A dimension of 0 in the header would mean a width of -1; such a record has no pixels.
        e.Width = uint16_t(std::max<int64_t>(w1 - 1, 0));
        e.Height = uint16_t(std::max<int64_t>(h1 - 1, 0));
        if (length < kExtHeaderSize)
            throw Exception(Format("(Invalid Abs Char Data Size. Extended RGB Area - Char #%d).", code));
        if (length != w1 * h1 * 4 + kExtHeaderSize)
            throw Exception("Invalid Abs Char Data Size");
        r.Block = in.ReadBlock(length - kExtHeaderSize, {"(Extended RGB Area - Char #%d Data).", code});
        r.HasHeader = true;
        r.HasBlock = true;
    }
}

void TMachineFont::ComputeCharSizes()
{
    for (int code = 0; code < kMachineFontChars; ++code) {
        TCharDirEntry& e = dir_[size_t(code)];
        if (!HasPictureData(code)) {
            e.Width = 0;
            e.Height = 0;
            continue;
        }
        if (e.Flags & cfExtended)
            continue; // from the record's header
        const auto outOfBounds = [&] {
            return Exception(Format("Encoded font data out of bounds for CharID %d.\r\nFont Name: %s", code,
                                    NameFromHeaders().c_str()));
        };
        if (e.Flags & cfRGBA) {
            // 8-byte header, then the pixels; all of it must lie inside the encoded data.
            const int64_t offset = e.DataOffset;
            const int64_t available = int64_t(encoded_.size()) - offset;
            if (!encoded_ || available < 8)
                throw outOfBounds();
            const uint8_t* head = encoded_.data() + offset;
            const int64_t w = std::max<int64_t>(int64_t(loadU16BE(head + 4)) - 1, 0);
            const int64_t h = loadU16BE(head + 6);
            if (8 + w * h * 4 > available)
                throw outOfBounds();
            e.Width = uint16_t(w);
            e.Height = uint16_t(h);
        } else {
            const std::span<const uint8_t> words = EncodedCharBlock(code);
            TRunLengthExtent extent;
            MeasureRunLength(words.data(), words.size(), extent);
            // A picture is at most 65535 pixels in each direction.
            if (extent.Width > 0xFFFF || extent.Height > 0xFFFF)
                throw outOfBounds();
            e.Width = uint16_t(extent.Width);
            e.Height = uint16_t(extent.Height);
        }
    }
}

} // namespace gs
