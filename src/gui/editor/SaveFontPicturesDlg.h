#pragma once
// "Save Font as Pictures": every character of a font that has data written as a picture file of
// its own into one folder, in one of four formats. The dialog's choices are kept in the settings
// section "Save_Font_as_Pictures"; the export itself is the core's, here with a progress window
// for large fonts.
#include <QDialog>

#include "fonts/FontPictureExport.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace gs::gui {

// Read from the settings file (errors leave the defaults; values out of range are brought in).
TSaveFontPicturesDlgRec LoadSaveFontPicturesRec();
void StoreSaveFontPicturesRec(const TSaveFontPicturesDlgRec& rec);

class TfmSaveFontPicturesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfmSaveFontPicturesDlg(QWidget* parent = nullptr);

    void SetRecord(const TSaveFontPicturesDlgRec& rec);
    // The controls read back; no format chosen gives Picture_Format -1.
    TSaveFontPicturesDlgRec Record() const;
    void UpdateStates();

    QLineEdit* BaseFolderEdit() const { return edBaseFolder_; }
    QPushButton* BrowseButton() const { return browse_; }
    QCheckBox* CreateNewFolderBox() const { return ckCreateNewFolder_; }
    QLineEdit* NewFolderEdit() const { return edNewFolderName_; }
    QLineEdit* RootFileNameEdit() const { return edRootFileName_; }
    QCheckBox* CreateReportBox() const { return ckCreateReportFile_; }
    QLineEdit* ReportFileEdit() const { return edReportFileName_; }
    QButtonGroup* FormatGroup() const { return formats_; }
    QCheckBox* SaveAlphaBox() const { return ckSaveAlpha_; }
    QLabel* QualityLabel() const { return qualityLabel_; }
    QSlider* QualityBar() const { return tbCompressionQuality_; }

private:
    int updating_ = 0;
    QLineEdit* edBaseFolder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* ckCreateNewFolder_ = nullptr;
    QLabel* newFolderLabel_ = nullptr;
    QLineEdit* edNewFolderName_ = nullptr;
    QLineEdit* edRootFileName_ = nullptr;
    QCheckBox* ckCreateReportFile_ = nullptr;
    QLabel* reportLabel_ = nullptr;
    QLineEdit* edReportFileName_ = nullptr;
    QButtonGroup* formats_ = nullptr;
    QCheckBox* ckSaveAlpha_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSlider* tbCompressionQuality_ = nullptr;
};

// Writes the pictures with a progress window (shown when the export takes a while; Cancel stops
// after the picture being written, keeping those written). A write failure passes on.
std::vector<std::string> ExportFontPicturesWithProgress(QWidget* parent, const TMachineFont* font,
                                                        const TSubPalette* palette, const TSaveFontPicturesDlgRec& rec);

// The whole command: nothing without a font or a palette; otherwise the dialog with the given
// record (or the stored one when none is given) and, on OK, the record stored and the export run.
void SaveFontPictures(QWidget* parent, TSaveFontPicturesDlgRec* rec, const TMachineFont* font,
                      const TSubPalette* palette);

} // namespace gs::gui
