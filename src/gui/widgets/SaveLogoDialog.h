#pragma once
// Saving a picture to a file: a file dialog with the picture formats as filters and, below the
// file list, whether an alpha file goes beside a BMP or JPEG file and the JPEG quality. The name
// typed decides the format when it ends in one of the six extensions. The choices are remembered
// in the settings section "Save_Logo_Dialog".
#include <QFileDialog>

#include <vector>

#include "pictures/LogoTypes.h"
#include "widgets/LogoDialogKeys.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace gs::gui {

struct TSaveLogoSettings {
    bool Save_Alpha = TSaveLogoKeys::SaveAlpha.Default;
    int Last_Save_Graphic_Format = TSaveLogoKeys::LastFormat.Default;
    int Compression_Quality = TSaveLogoKeys::CompressionQuality.Default;
};
// Read errors leave the defaults; a format outside 0-5 reads as 1, a quality outside 1-100 as 100.
TSaveLogoSettings LoadSaveLogoSettings();
void SaveSaveLogoSettings(const TSaveLogoSettings& settings);

class TSaveLogoDialog : public QFileDialog {
    Q_OBJECT
public:
    TSaveLogoDialog(QWidget* parent, const TLogoInfo& info);

    // The name typed (with its folder), as the user left it.
    QString TypedName() const;
    // The format the typed extension names, else the chosen filter's.
    int SelectedFormat() const;
    // The typed name with the extension of the selected format.
    QString ResultFileName() const;
    // The alpha file to write beside a BMP or JPEG file when asked for, else empty.
    QString AlphaFileName() const;
    int Quality() const;
    const TSaveLogoSettings& Settings() const { return settings_; }
    const std::vector<int>& FilterFormats() const { return filterFormats_; }
    // Chooses the filter of the name's extension when it is one of the six; call before exec.
    void SetInitialName(const QString& fileName);

    QCheckBox* AlphaBox() const { return alpha_; }
    QLabel* QualityLabel() const { return qualityLabel_; }
    QSlider* QualityBar() const { return quality_; }
    void UpdateControls();

protected:
    void done(int result) override;

private:
    TLogoInfo info_;
    TSaveLogoSettings settings_;
    std::vector<int> filterFormats_;
    int updating_ = 0;
    QCheckBox* alpha_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSlider* quality_ = nullptr;
};

// Runs the save dialog for the picture, starting from fileName. True when a file was written;
// fileName is then its name. A picture with RGB above its alpha asks for a repair first when saved
// as Photoshop; cancelling that writes nothing.
bool SavePictureFile(QWidget* parent, const TLogo& picture, QString& fileName);

} // namespace gs::gui
