// Writing a TMachineFont in the machine font file layout, section by section, exactly as the
// reader expects to find them.
#include <algorithm>
#include <climits>

#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "fonts/MachineFontStreams.h"

namespace gs {

// Replaces HeightA and HeightB values below 10 and WidthC values below 4, working from the
// character sizes that loading stored in the directory. It changes the font's own header, not just
// the bytes that get written.
void TMachineFont::FixHeaderMetrics()
{
    if (header_.HeightA >= 10 && header_.HeightB >= 10 && header_.WidthC >= 4)
        return;
    // INT_MAX means that no character with picture data was seen. It becomes 0 after the loop, so
    // that the fixed minimums alone decide.
    int smallestHeight = INT_MAX, smallestWidth = INT_MAX;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if (!HasPictureData(code))
            continue;
        smallestHeight = std::min<int>(smallestHeight, dir_[size_t(code)].Height);
        smallestWidth = std::min<int>(smallestWidth, dir_[size_t(code)].Width);
    }
    const int h = smallestHeight == INT_MAX ? 0 : smallestHeight + 1;
    const int w = smallestWidth == INT_MAX ? 0 : smallestWidth + 1;
    if (header_.HeightA < 10)
        header_.HeightA = uint16_t(std::max(10, h) & 0xFF);
    if (header_.HeightB < 10)
        header_.HeightB = uint16_t(std::max(10, h));
    // With a narrowest picture of 7 pixels, w is 8 and is stored; with one of 2 pixels, w is 3 and
    // the minimum of 4 wins.
    if (header_.WidthC < 4)
        header_.WidthC = uint16_t(std::max(4, w));
}

// Returns false with nothing written for an empty font, and throws on missing extended data or a
// short write. The reader finds the sections by position, so their order and conditions have to
// match LoadFromStream.
bool TMachineFont::SaveToStream(TStream& stream)
{
    if (empty_)
        return false;
    // Has to run before the header is packed, or the old metrics would go into the stream.
    FixHeaderMetrics();

    // Every check that could refuse the save comes before the first byte is written.
    for (int code = 0; code < kMachineFontChars; ++code)
        if ((dir_[size_t(code)].Flags & (cfExtended | cfDefined)) == (cfExtended | cfDefined) &&
            !(ext_[size_t(code)].HasHeader && ext_[size_t(code)].HasBlock))
            throw Exception(Format("Cannot locate data for Abs Char %d", code));

    WriteStreamBlock(&stream, fileHeader_.data(), kFileHeaderSize, "(Machine Font File Header)");

    uint8_t headerBytes[kFontHeaderSize];
    PackFontHeader(header_, headerBytes);
    WriteStreamBlock(&stream, headerBytes, kFontHeaderSize, "Font Header");

    uint8_t dirBytes[kMachineFontChars * kDirEntrySize];
    for (int code = 0; code < kMachineFontChars; ++code)
        PackDirEntry(dir_[size_t(code)], dirBytes + code * kDirEntrySize);
    // The directory goes out in one write. After a short write, the number of whole entries
    // delivered gives the code named in the message; a negative result counts as 0.
    const int64_t written = stream.Write(dirBytes, sizeof dirBytes);
    if (written != int64_t(sizeof dirBytes))
        throw EStreamError(Format("Error Writing Stream. %s",
                                  Format("Char Directory - #%d", int(std::max<int64_t>(written, 0) / kDirEntrySize)).c_str()));

    if (header_.EncodedSize > 0)
        WriteStreamBlock(&stream, encoded_.data(), int64_t(encoded_.size()),
                         "(Transitional Font Data - Encoded Font Data)");
    if (header_.KerningSize != 0 && kerning_)
        WriteStreamBlock(&stream, kerning_.data(), int64_t(kerning_.size()), "(Machine Font - Kerning Table)");
    // Each record starts with its own character code, so codes without one need no placeholder.
    // The reader stops by summed length, so the total must equal header_.SpecialSize, which
    // ReadSpecialRecords adjusts when it drops records.
    for (const TByteBlock& record : special_)
        if (!record.empty())
            WriteStreamBlock(&stream, record.data(), int64_t(record.size()), "Special Character Data");
    if (header_.Flags & hfPlacementTables)
        WriteStreamBlock(&stream, placement_.data(), kPlacementSize, "(Machine Font - Placement Tables)");
    // A loaded block already begins with the sample's size header, because ReadBlockAfter joined
    // the two.
    if (!sample_.empty())
        WriteStreamBlock(&stream, sample_.data(), int64_t(sample_.size()), "(Machine Font - Sample Character Data)");

    // Uses the same flag test and ascending code order as ReadExtendedArea, which assigns these
    // records to characters by order alone.
    for (int code = 0; code < kMachineFontChars; ++code) {
        if ((dir_[size_t(code)].Flags & (cfExtended | cfDefined)) != (cfExtended | cfDefined))
            continue;
        const TExtRecord& r = ext_[size_t(code)];
        const std::string label = Format("(Extended RGB Area - Char #%d Header).", code);
        WriteStreamBlock(&stream, r.Header.data(), kExtHeaderSize, label);
        WriteStreamBlock(&stream, r.Block.data(), int64_t(r.Block.size()), label);
    }
    return true;
}

} // namespace gs
