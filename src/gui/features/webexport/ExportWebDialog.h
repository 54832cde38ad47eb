#pragma once
// File -> "Export for Web and Graphics...": the open font as colour OpenType, WOFF2, CSS, a sample
// page and BMFont, with the core's exporter. The choices are kept in the settings section
// "Export_for_Web"; after the export the user may open the sample page in the desktop's browser.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "export/WebExport.h"
#include "features/webexport/ExportWebKeys.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

struct TExportWebRec {
    unsigned Formats = wfAll;
    QString Map_File;      // empty: the default code map
    QString Output_Folder;
    QString Sample_Text = TExportWebKeys::SampleText.Default;
    int Padding = TExportWebKeys::Padding.Default;
    bool No_SVG = TExportWebKeys::NoSvg.Default;
};

TExportWebRec LoadExportWebRec();
void StoreExportWebRec(const TExportWebRec& rec);

class TfmExportWebDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfmExportWebDialog(QWidget* parent = nullptr);

    void SetRecord(const TExportWebRec& rec);
    TExportWebRec Record() const;

    QCheckBox* FormatBox(TWebFormat format) const;
    QLineEdit* MapFileEdit() const { return mapFile_; }
    QLineEdit* OutputFolderEdit() const { return outputFolder_; }
    QLineEdit* SampleEdit() const { return sample_; }
    QSpinBox* PaddingBox() const { return padding_; }
    QCheckBox* NoSvgBox() const { return noSvg_; }
    QPushButton* OkButton() const { return ok_; }

    // Runs on OK; the dialog closes only when it returns true, and otherwise stays open with the
    // values as they were (the exporter shows what went wrong).
    void SetExporter(std::function<bool()> exporter) { exporter_ = std::move(exporter); }
    void accept() override;

private:
    void UpdateStates();

    QCheckBox* formats_[5] = {};
    QLineEdit* mapFile_ = nullptr;
    QLineEdit* outputFolder_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QSpinBox* padding_ = nullptr;
    QCheckBox* noSvg_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::function<bool()> exporter_;
};

// How the command asks its questions and opens the page; tests put their own in.
struct TExportWebHooks {
    std::function<bool(TfmExportWebDialog&)> RunDialog;       // true on OK
    std::function<bool(const QString& text)> AskOpenPage;     // true to open it
    std::function<void(const QString& text)> ShowError;
    std::function<void(const QString& file)> OpenPage;
};
TExportWebHooks DefaultExportWebHooks(QWidget* parent);

// The whole command for a font whose files are named after baseName: the dialog (starting from the
// stored choices), the choices stored on OK, the export, then the offer to open the sample page.
// A failed export is shown while the dialog stays open for another try. Returns the result, or
// nothing when cancelled.
std::optional<TWebExportResult> ExportFontForWeb(QWidget* parent, const TMachineFont& font, const TSubPalette* palette,
                                                 const QString& baseName, const TExportWebHooks& hooks);

} // namespace gs::gui
