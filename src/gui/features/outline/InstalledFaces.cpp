/*
 * Asks fontconfig for its outline fonts and turns the answer into a plain list of faces. The
 * strings are copied into QStrings before the font set that owns them is destroyed, so the result
 * depends on nothing of fontconfig. The list is then sorted and freed of doubles; callers may rely
 * on the faces of a family standing together.
 */
#include "features/outline/InstalledFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace gs::gui {

std::vector<TInstalledFace> InstalledFaces()
{
    std::vector<TInstalledFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_VARIABLE, nullptr);
    // A null configuration means fontconfig's current one.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FcChar8 *family = nullptr, *style = nullptr, *file = nullptr;
            int index = 0;
            FcBool variable = FcFalse;
            // A face without a family or file cannot be shown or opened, so it is left out; a
            // missing style just stays empty.
            if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetString(p, FC_STYLE, 0, &style);
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            FcPatternGetBool(p, FC_VARIABLE, 0, &variable);
            // A variable font is listed once as a whole (no style) and once per named instance.
            if (variable)
                continue;
            TInstalledFace face;
            face.Family = QString::fromUtf8(reinterpret_cast<const char*>(family));
            face.Style = style ? QString::fromUtf8(reinterpret_cast<const char*>(style)) : QString();
            face.File = QString::fromUtf8(reinterpret_cast<const char*>(file));
            // The index packs two numbers: 0x00020001 is face 1 of the file and named instance 2.
            face.FaceIndex = index & 0xFFFF;
            face.NamedInstance = index >> 16;
            faces.push_back(face);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Must come before std::unique, which drops only neighbours that are equal.
    std::sort(faces.begin(), faces.end(), [](const TInstalledFace& a, const TInstalledFace& b) {
        const int byFamily = QString::localeAwareCompare(a.Family, b.Family);
        return byFamily != 0 ? byFamily < 0 : QString::localeAwareCompare(a.Style, b.Style) < 0;
    });
    // The same face can be listed twice (two font folders holding the same file name).
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const TInstalledFace& a, const TInstalledFace& b) {
                                return a.Family == b.Family && a.Style == b.Style;
                            }),
                faces.end());
    return faces;
}

} // namespace gs::gui
