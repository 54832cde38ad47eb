#pragma once
// Choosing a picture file: a file dialog with a live preview of the file under the cursor beside
// the file list. A BMP or JPEG file is paired on the fly with its alpha file (or, when the alpha
// file itself is chosen, with its colour file); the alpha of a picture with unassociated alpha can
// be inverted. The choices are remembered in the settings section "Open_Logo_Dialog".
#include <QFileDialog>

#include <memory>
#include <vector>

#include "pictures/LogoTypes.h"
#include "widgets/LogoDialogKeys.h"

class QCheckBox;
class QMenu;

namespace gs::gui {

struct TOpenLogoSettings {
    bool Chess_Background = TOpenLogoKeys::ChessBackground.Default;
    bool Track_Alpha_File = TOpenLogoKeys::TrackAlphaFile.Default;
    bool Invert_Alpha = TOpenLogoKeys::InvertAlpha.Default;
    int Last_Open_Graphic_Format = TOpenLogoKeys::LastFormat.Default; // -1: the all-formats filter
};
// Read errors leave the defaults; a stored format outside 0-5 reads as -1.
TOpenLogoSettings LoadOpenLogoSettings();
void SaveOpenLogoSettings(const TOpenLogoSettings& settings);

class TLogoPreviewBox;

class TOpenLogoDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenLogoDialog(QWidget* parent = nullptr);
    ~TOpenLogoDialog() override;

    // The picture to return (the pair combined, the alpha inverted as asked); empty when none.
    const TLogo& Result() const { return *result_; }
    // The file to report: the colour file of a pair whose alpha file was chosen.
    QString ResultFileName() const;
    bool PairedByAlpha() const { return pairedByAlpha_; }
    const TOpenLogoSettings& Settings() const { return settings_; }
    // The format each filter stands for, in filter order (-1: all formats).
    const std::vector<int>& FilterFormats() const { return filterFormats_; }

    QCheckBox* TrackAlphaBox() const { return trackAlpha_; }
    QCheckBox* InvertAlphaBox() const { return invertAlpha_; }
    TLogoPreviewBox* PreviewBox() const { return preview_; }
    // The text line under the preview: kind on the left, size on the right (empty without a picture).
    QString KindText() const;
    QString SizeText() const;

    // What happens when the file under the cursor changes (also after an option changed).
    void SelectionChanged(const QString& path);

protected:
    void done(int result) override;

private:
    friend class TLogoPreviewBox;
    void OptionChanged();

    TOpenLogoSettings settings_;
    std::vector<int> filterFormats_;
    std::unique_ptr<TLogo> selected_;
    std::unique_ptr<TLogo> partner_;
    std::unique_ptr<TLogo> result_;
    bool readable_ = false;
    bool pairedByAlpha_ = false;
    QString current_;
    QString partnerFile_;
    int updating_ = 0;
    QCheckBox* trackAlpha_ = nullptr;
    QCheckBox* invertAlpha_ = nullptr;
    TLogoPreviewBox* preview_ = nullptr;
    QMenu* previewMenu_ = nullptr;
};

// Runs the open dialog ("Open a Picture File", in the last loading folder). True with the picture
// and its file name when a picture was chosen; a chosen file that cannot be read raises its
// reader's message.
bool OpenPictureFile(QWidget* parent, std::unique_ptr<TLogo>& picture, QString& fileName);

} // namespace gs::gui
