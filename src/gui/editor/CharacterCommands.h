#pragma once
// The work of the character commands on an editor's font: deleting characters, their mix mode,
// initialising the font, target file names, the sample character, giving a character a picture,
// repairing a picture, merging another font's graphics and the font's names. Each goes through
// the document's one edit path and answers whether the font changed; none needs the window.
#include <QString>

#include <array>
#include <functional>
#include <string>

#include "fonts/FontChange.h"
#include "pictures/LogoTypes.h"

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TFontDocument;

// Character classes read from the directory entry.
bool CharPresent(const TMachineFont& font, int code);
bool CharHasData(const TMachineFont& font, int code);
bool IsSpecialChar(const TMachineFont& font, int code);     // present and special
bool IsRGBChar(const TMachineFont& font, int code);         // present and raw RGB
bool IsExtendedRGBChar(const TMachineFont& font, int code); // has an extended record: a mix-mode flag

// Deletes every code of the set that has data, in increasing order.
bool DeleteChars(TFontDocument& doc, const TFontCodeSet& codes, const QString& name = QStringLiteral("Delete"));

enum class TMixChange { Enable, Disable, Toggle };
// Changes the mix-mode flag of every extended-RGB code of the set.
bool ChangeMixMode(TFontDocument& doc, const TFontCodeSet& codes, TMixChange change);

// Deletes, from code 191 down to 0, every character with data that keep refuses.
using TKeepChar = std::function<bool(const TMachineFont& font, int code)>;
bool KeepOnlyChars(TFontDocument& doc, const QString& name, const TKeepChar& keep);
// Makes the font a new blank font numbered 0.
bool InitializeToBlankFont(TFontDocument& doc);

bool ClearTargetFileNames(TFontDocument& doc, const TFontCodeSet& codes);
bool SetTargetFileName(TFontDocument& doc, int code, const std::string& fileName);
// Every code whose target file name differs from the one given takes it, in one edit.
using TTargetFileNames = std::array<std::string, kFontCodes>;
bool SetTargetFileNames(TFontDocument& doc, const TTargetFileNames& names, const QString& name);

// Stamps the code and the font with one new identity. The font counts as modified unless the
// code already was the sample character.
bool SetSampleChar(TFontDocument& doc, int code);

// The picture (in any of its formats) becomes the character of code, with target as its target
// file name (empty: none). "The picture is too large for a character: %d x %d" when it does not
// fit a character record.
bool SetCharPicture(TFontDocument& doc, int code, const TLogoInfo& info, const uint32_t* pixels,
                    const std::string& target, const QString& name);

// Whether the character's stored colour exceeds its alpha somewhere (RGB characters only).
bool CharPictureIsBogus(const TMachineFont& font, int code);
// Repairs such a character with the remedy; its target file name and identity stay.
bool FixCharPicture(TFontDocument& doc, int code, TBogusFix fix);

// Every extended-RGB character of the other font, in its own palette, becomes the picture of the
// same code (without a target file name). Count, smallest and largest code merged.
struct TMergeResult {
    int Count = 0;
    int Min = -1;
    int Max = -1;
};
TMergeResult MergeGraphics(TFontDocument& doc, const TMachineFont& from);

struct TFontNames {
    std::string FileHeader;
    std::string FontHeader;
    std::string Effect;
};
// Stores each name that differs from the font's, as the command of that name (an automation
// client's rename leaves Modified as it was).
bool SetFontNames(TFontDocument& doc, const TFontNames& names, bool setsModified = true,
                  const QString& name = QStringLiteral("Edit Font Name"));

} // namespace gs::gui
