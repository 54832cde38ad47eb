/*
 * Carries out character commands on a font document and answers questions about single characters.
 * A command checks its input or collects the affected codes, then hands the document a name, those
 * codes and a function that changes the font. That function's result says whether there was
 * anything to change. Pictures and names needed from the old state are mostly gathered before the
 * edit starts, so a command with nothing to do can often return false without opening one.
 */
#include "editor/CharacterCommands.h"

#include "editor/FontDocument.h"
#include "fonts/MachineFont.h"

namespace gs::gui {

namespace {

// A code outside the range gives an empty set instead of an access beyond its end.
TFontCodeSet One(int code)
{
    TFontCodeSet set;
    if (code >= 0 && code < kFontCodes)
        set.set(size_t(code));
    return set;
}

} // namespace

// The range test comes first, so the character info is not read for a bad code. The flag tests
// below rely on this order.
bool CharPresent(const TMachineFont& font, int code)
{
    return code >= 0 && code < kMachineFontChars && (font.GetCharInfo(code).Flags & cfDefined);
}

bool CharHasData(const TMachineFont& font, int code) { return font.HasPictureData(code); }

bool IsSpecialChar(const TMachineFont& font, int code)
{
    return CharPresent(font, code) && (font.GetCharInfo(code).Flags & cfSpecial);
}

bool IsRGBChar(const TMachineFont& font, int code)
{
    return CharPresent(font, code) && (font.GetCharInfo(code).Flags & cfRGBA);
}

// Decides which characters ChangeMixMode may touch and which ones MergeGraphics takes over.
bool IsExtendedRGBChar(const TMachineFont& font, int code) { return CharPresent(font, code) && font.HasExtPicture(code); }

// Codes without picture data are skipped, so the edit function reports false when the set names
// only such codes.
bool DeleteChars(TFontDocument& doc, const TFontCodeSet& codes, const QString& name)
{
    return doc.Edit(name, codes, [&codes](TMachineFont& font) {
        bool any = false;
        for (int c = 0; c < kMachineFontChars; ++c)
            if (codes[size_t(c)] && font.HasPictureData(c)) {
                font.DeleteChar(c, false);
                any = true;
            }
        return any;
    });
}

bool ChangeMixMode(TFontDocument& doc, const TFontCodeSet& codes, TMixChange change)
{
    return doc.Edit(QStringLiteral("Mix Mode"), codes, [&](TMachineFont& font) {
        bool any = false;
        for (int c = 0; c < kMachineFontChars; ++c) {
            if (!codes[size_t(c)] || !IsExtendedRGBChar(font, c))
                continue;
            const bool disabled = font.GetMixDisabled(c);
            // The flag stores "disabled", so Enable means false. Toggle flips each character by
            // itself: with one character disabled and one enabled, the two swap states.
            const bool next = change == TMixChange::Enable ? false : change == TMixChange::Disable ? true : !disabled;
            // Characters already in the wanted state are not written and do not count as a change.
            if (next != disabled) {
                font.SetMixDisabled(c, next);
                any = true;
            }
        }
        return any;
    });
}

// The keep test runs over the unchanged font before the first deletion, so its answers cannot
// depend on what was already removed. When it keeps every picture, no edit is started.
bool KeepOnlyChars(TFontDocument& doc, const QString& name, const TKeepChar& keep)
{
    TFontCodeSet codes;
    const TMachineFont& font = *doc.Font();
    for (int c = 0; c < kMachineFontChars; ++c)
        if (font.HasPictureData(c) && !keep(font, c))
            codes.set(size_t(c));
    if (codes.none())
        return false;
    return doc.Edit(name, codes, [&codes](TMachineFont& f) {
        for (int c = kMachineFontChars - 1; c >= 0; --c)
            if (codes[size_t(c)] && f.HasPictureData(c))
                f.DeleteChar(c, false);
        return true;
    });
}

bool InitializeToBlankFont(TFontDocument& doc)
{
    return doc.EditWholeFont(QStringLiteral("Initialize to Blank Font"), [](TMachineFont& font) {
        font.NewFont(0);
        return true;
    });
}

// Codes whose name is already empty do not count as a change.
bool ClearTargetFileNames(TFontDocument& doc, const TFontCodeSet& codes)
{
    return doc.Edit(QStringLiteral("Clear Target File Name"), codes, [&codes](TMachineFont& font) {
        bool any = false;
        for (int c = 0; c < kFontCodes; ++c)
            if (codes[size_t(c)] && !font.FileNames[size_t(c)].empty()) {
                font.FileNames[size_t(c)].clear();
                any = true;
            }
        return any;
    });
}

bool SetTargetFileName(TFontDocument& doc, int code, const std::string& fileName)
{
    if (code < 0 || code >= kFontCodes)
        return false;
    // Works on a copy of the whole list with one entry replaced. SetTargetFileNames then finds the
    // difference, so setting the same name again returns false without an edit.
    TTargetFileNames names = doc.Font()->FileNames;
    names[size_t(code)] = fileName;
    return SetTargetFileNames(doc, names, QStringLiteral("Set Target File Name"));
}

bool SetTargetFileNames(TFontDocument& doc, const TTargetFileNames& names, const QString& name)
{
    TFontCodeSet codes;
    // Marks just the entries that differ: if the two lists disagree at 65 alone, the edit covers
    // code 65 alone.
    for (int c = 0; c < kFontCodes; ++c)
        codes[size_t(c)] = doc.Font()->FileNames[size_t(c)] != names[size_t(c)];
    if (codes.none())
        return false;
    return doc.Edit(name, codes, [&](TMachineFont& font) {
        for (int c = 0; c < kFontCodes; ++c)
            if (codes[size_t(c)])
                font.FileNames[size_t(c)] = names[size_t(c)];
        return true;
    });
}

bool SetSampleChar(TFontDocument& doc, int code)
{
    const TMachineFont& font = *doc.Font();
    if (code < 0 || code >= kMachineFontChars || !font.HasPicture(code))
        return false;
    // A null sample id must not count as a match, since it would equal the id of a character that
    // has none. The result goes in as the edit's last argument, so choosing the current sample
    // again still runs the edit but does not ask for the document to be marked modified.
    const bool alreadySample = !font.SampleGuid.IsNull() && font.SampleGuid == font.CharGuids[size_t(code)];
    return doc.Edit(
        QStringLiteral("Set As Sample Character"), One(code),
        [code](TMachineFont& f) {
            f.MarkSampleChar(code);
            return true;
        },
        !alreadySample);
}

bool SetCharPicture(TFontDocument& doc, int code, const TLogoInfo& info, const uint32_t* pixels,
                    const std::string& target, const QString& name)
{
    // Refuses an empty picture, missing pixels and a document whose font is empty, all before an
    // edit begins.
    if (code < 0 || code >= kFontCodes || info.IsEmpty() || !pixels || doc.Font()->IsEmpty())
        return false;
    return doc.Edit(name, One(code), [&](TMachineFont& font) {
        font.SetCharPicture(info, pixels, false, target, code);
        return true;
    });
}

bool CharPictureIsBogus(const TMachineFont& font, int code)
{
    if (!font.HasRGBPicture(code) || code >= kMachineFontChars)
        return false;
    // The letter may come back null, which counts as not bogus.
    const std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, nullptr);
    return letter && letter->BogusExcess() > 0;
}

bool FixCharPicture(TFontDocument& doc, int code, TBogusFix fix)
{
    const TMachineFont& font = *doc.Font();
    if (code < 0 || code >= kMachineFontChars || !font.HasRGBPicture(code))
        return false;
    const std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, nullptr);
    std::unique_ptr<TLogo> fixed;
    // No letter, no excess or no fixed copy each end the command before the edit, so the font
    // stays as it was.
    if (!letter || letter->BogusExcess() == 0 || !letter->FixedCopy(fix, fixed))
        return false;
    // Copied out before the edit and passed back with the fixed picture, so the character keeps
    // its target file name.
    const std::string target = font.FileNames[size_t(code)];
    return doc.Edit(QStringLiteral("Fix Picture RGB"), One(code), [&](TMachineFont& f) {
        f.SetCharPicture(fixed->Info(), fixed->Pixels(), true, target, code);
        return true;
    });
}

// Codes are chosen by the other font alone; characters it has no extended picture for stay
// untouched in the document. An empty source, or one without such pictures, returns the initial
// result and starts no edit.
TMergeResult MergeGraphics(TFontDocument& doc, const TMachineFont& from)
{
    TMergeResult result;
    if (from.IsEmpty())
        return result;
    TFontCodeSet codes;
    for (int c = 0; c < kMachineFontChars; ++c)
        if (IsExtendedRGBChar(from, c)) {
            codes.set(size_t(c));
            // Relies on Min starting out negative. As codes rise, the first hit sets Min and the
            // latest sets Max: hits at 10, 20 and 30 give Min 10, Max 30 and Count 3.
            if (result.Min < 0)
                result.Min = c;
            result.Max = c;
            ++result.Count;
        }
    if (result.Count == 0)
        return result;
    doc.Edit(QStringLiteral("Merge Graphics"), codes, [&](TMachineFont& font) {
        for (int c = 0; c < kMachineFontChars; ++c) {
            if (!codes[size_t(c)])
                continue;
            // In the other font's own palette: no palette given.
            const std::unique_ptr<TLogoLetter> letter = from.CreateLetter(c, nullptr);
            // A letter that could not be made or is empty is passed over, leaving the document's
            // character alone.
            if (letter && !letter->IsEmpty())
                font.SetCharPicture(letter->Info(), letter->Pixels(), false, std::string(), c);
        }
        return true;
    });
    return result;
}

bool SetFontNames(TFontDocument& doc, const TFontNames& names, bool setsModified, const QString& name)
{
    const TMachineFont& font = *doc.Font();
    // All three names must match for the command to be a no-op.
    if (font.FileHeaderName() == names.FileHeader && font.FontHeaderName() == names.FontHeader &&
        font.EffectName() == names.Effect)
        return false;
    // The code set is empty because no character changes. Inside, just the differing names are
    // written, so a new effect name leaves both header names alone.
    return doc.Edit(name, {}, [&](TMachineFont& f) {
        if (f.FileHeaderName() != names.FileHeader)
            f.SetFileHeaderName(names.FileHeader);
        if (f.FontHeaderName() != names.FontHeader)
            f.SetFontHeaderName(names.FontHeader);
        if (f.EffectName() != names.Effect)
            f.SetEffectName(names.Effect);
        return true;
    }, setsModified);
}

} // namespace gs::gui
