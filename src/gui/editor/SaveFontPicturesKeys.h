#pragma once
// Section "Save_Font_as_Pictures": the choices of the "Save Font as Pictures" dialog, the
// fields of TSaveFontPicturesDlgRec. Defaults are those of a fresh record.
#include "fonts/FontPictureExport.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TSaveFontPicturesKeys {
    static inline const TSaveFontPicturesDlgRec kFresh;
    static inline const QString Section = QStringLiteral("Save_Font_as_Pictures");
    static inline const TTextKey BaseFolder{.Name = "Base_Folder"};
    static inline const TBoolKey CreateNewFolder{.Name = "Create_New_Folder", .Default = kFresh.Create_New_Folder};
    static inline const TTextKey NewFolderName{.Name = "New_Folder_Name"};
    static inline const TTextKey RootFileName{.Name = "Root_File_Name"};
    // Kept and shown; the export writes no report.
    static inline const TBoolKey CreateReportFile{.Name = "Create_Report_File", .Default = kFresh.Create_Report_File};
    static inline const TTextKey ReportFileName{
        .Name = "Report_File_Name", .Default = QString::fromStdString(kFresh.Report_File_Name)};
    // 0 Targa, 1 RGBA, 2 Bitmap, 3 JPeg
    static inline const TIntKey PictureFormat{
        .Name = "Picture_Format", .Default = kFresh.Picture_Format, .Min = 0, .Max = 3};
    static inline const TIntKey CompressionQuality{
        .Name = "Compression_Quality", .Default = kFresh.Compression_Quality, .Min = 1, .Max = 100};
    static inline const TBoolKey SaveAlpha{.Name = "Save_Alpha", .Default = kFresh.Save_Alpha};
};

} // namespace gs::gui
