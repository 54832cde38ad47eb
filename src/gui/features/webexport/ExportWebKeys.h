#pragma once
// Section "Export_for_Web": the choices of the "Export for Web and Graphics" dialog
// (TExportWebRec).
#include "export/WebExport.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TExportWebKeys {
    static inline const QString Section = QStringLiteral("Export_for_Web");
    // The formats as a list of their names; one that does not parse reads as all of them.
    static inline const TTextKey Formats{.Name = "Formats", .Default = QString::fromStdString(WebFormatsText(wfAll))};
    // Empty: the default code map.
    static inline const TTextKey MapFile{.Name = "Map_File"};
    static inline const TTextKey OutputFolder{.Name = "Output_Folder"};
    static inline const TTextKey SampleText{.Name = "Sample_Text", .Default = QString::fromUtf8(kDefaultWebSample)};
    static inline const TIntKey Padding{.Name = "Padding", .Default = 1, .Min = 0, .Max = 64};
    // The fonts without their SVG glyphs: smaller, but Firefox then shows no colour.
    static inline const TBoolKey NoSvg{.Name = "No_SVG", .Default = false};
};

} // namespace gs::gui
