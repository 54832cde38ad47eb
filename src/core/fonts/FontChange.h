#pragma once
// What one edit of a machine font replaced, kept so that the edit can be taken back and done again
// exactly: the font's saved bytes, target file names and identities come back as they were.
//
// Begin() remembers the touched codes (directory entry, extended record, special record, target
// file name, identity, picture of codes 192-255) and the font-wide parts an edit of characters
// changes (the two headers with their names and sizes, the directory, whose offsets move when
// encoded bytes go, and the sample identity); the font then logs every cut out of its encoded
// data. End() remembers the same parts afterwards. A whole-font change (a font initialised anew)
// also keeps the blocks no character edit touches (encoded data, kerning, placement, sample).
#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fonts/MachineFont.h"

namespace gs {

using TFontCodeSet = std::bitset<kFontCodes>;

class TFontChange {
public:
    TFontChange();
    ~TFontChange();
    TFontChange(TFontChange&&) noexcept;
    TFontChange& operator=(TFontChange&&) noexcept;
    TFontChange(const TFontChange&) = delete;
    TFontChange& operator=(const TFontChange&) = delete;

    // Before the edit. The font logs its cuts until End(); it must outlive the recording.
    void Begin(TMachineFont& font, const TFontCodeSet& codes, bool wholeFont = false);
    // After the edit (also after a failed one, so that Undo can take the font back).
    void End(TMachineFont& font);
    bool IsRecording() const { return recording_ != nullptr; }

    // The font must be in the state after the edit for Undo, before it for Redo.
    void Undo(TMachineFont& font) const;
    void Redo(TMachineFont& font) const;

    const TFontCodeSet& Codes() const { return codes_; }
    bool IsWholeFont() const { return whole_; }
    // The bytes the record holds, for a bounded history.
    size_t MemorySize() const;

private:
    struct Side;
    std::unique_ptr<Side> Capture(const TMachineFont& font) const;
    void Restore(TMachineFont& font, const Side& side, bool undo) const;

    TFontCodeSet codes_;
    bool whole_ = false;
    TMachineFont* recording_ = nullptr;
    std::unique_ptr<Side> before_;
    std::unique_ptr<Side> after_;
    std::vector<TEncodedCut> cuts_; // in the order they were made
};

} // namespace gs
