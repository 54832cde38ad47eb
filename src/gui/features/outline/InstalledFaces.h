#pragma once
// The outline faces installed on the system, as fontconfig lists them: family, style, file and
// the face's index in its file.
#include <QString>
#include <vector>

namespace gs::gui {

struct TInstalledFace {
    QString Family;
    QString Style;
    QString File;
    int FaceIndex = 0;     // member of a collection
    int NamedInstance = 0; // a variable font's named instance (0: the default one)
    QString Label;         // the style list's text when not the style alone
};

// Every scalable face, sorted by family and style. Empty when fontconfig has none.
std::vector<TInstalledFace> InstalledFaces();

} // namespace gs::gui
