/*
 * Works out which cells receive dropped pictures and writes them to the font. DropPictures pairs
 * codes and pictures by position, marks the codes of the usable pairs in a set, and hands that set
 * to a single Edit call whose callback stores the pictures.
 */
#include "editor/DropCommands.h"

#include "editor/FontDocument.h"
#include "fonts/MachineFont.h"

#include <algorithm>

namespace gs::gui {

std::vector<int> DropTargetCodes(const TCodeFlags& selected, int code, int count)
{
    std::vector<int> codes;
    if (code < 0 || code >= kGridCodes || count <= 0)
        return codes;
    // A lone selected cell does not count as a selection. With 65, 70 and 80 selected, two
    // pictures dropped on 70 go to 65 and 70; dropped on 66 they go to 66 and 67.
    const bool inSelection = selected[size_t(code)] && std::count(selected.begin(), selected.end(), true) > 1;
    for (int c = inSelection ? 0 : code; c < kGridCodes && int(codes.size()) < count; ++c)
        if (!inSelection || selected[size_t(c)])
            codes.push_back(c);
    return codes;
}

bool DropPictures(TFontDocument& doc, const std::vector<int>& codes, const std::vector<TDroppedPicture>& pictures,
                  bool link)
{
    const size_t n = std::min(codes.size(), pictures.size());
    TFontCodeSet set;
    for (size_t i = 0; i < n; ++i)
        if (codes[i] >= 0 && codes[i] < kGridCodes && pictures[i].Picture && !pictures[i].Picture->IsEmpty())
            set.set(size_t(codes[i]));
    if (set.none() || doc.Font()->IsEmpty())
        return false;
    return doc.Edit(QStringLiteral("Drop"), set, [&](TMachineFont& font) {
        for (size_t i = 0; i < n; ++i) {
            if (!set[size_t(codes[i])])
                continue;
            const TLogo& picture = *pictures[i].Picture;
            font.SetCharPicture(picture.Info(), picture.Pixels(), false, link ? pictures[i].FileName : std::string(),
                                codes[i]);
        }
        return true;
    });
}

} // namespace gs::gui
