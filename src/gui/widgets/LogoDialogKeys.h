#pragma once
// Sections "Open_Logo_Dialog" and "Save_Logo_Dialog": the choices of the picture open and save
// dialogs (TOpenLogoSettings, TSaveLogoSettings). Formats are picture file format numbers 0-5.
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TOpenLogoKeys {
    static inline const QString Section = QStringLiteral("Open_Logo_Dialog");
    static inline const TBoolKey ChessBackground{.Name = "Chess_Background", .Default = true};
    static inline const TBoolKey TrackAlphaFile{.Name = "Track_Alpha_File", .Default = true};
    static inline const TBoolKey InvertAlpha{.Name = "Invert_Alpha", .Default = false};
    // -1: the all-formats filter
    static inline const TIntKey LastFormat{
        .Name = "Last_Open_Graphic_Format", .Default = -1, .Min = 0, .Max = kPictureFormatCount - 1};
};

struct TSaveLogoKeys {
    static inline const QString Section = QStringLiteral("Save_Logo_Dialog");
    static inline const TBoolKey SaveAlpha{.Name = "Save_Alpha", .Default = true};
    static inline const TIntKey LastFormat{
        .Name = "Last_Save_Graphic_Format", .Default = gfTarga, .Min = 0, .Max = kPictureFormatCount - 1};
    static inline const TIntKey CompressionQuality{.Name = "Compression_Quality", .Default = 100, .Min = 1, .Max = 100};
};

} // namespace gs::gui
