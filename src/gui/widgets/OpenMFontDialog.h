#pragma once
// Choosing a machine font file: a file dialog with a live preview of the selected font beside
// the file list (its 192 characters) and an info strip below (sample, names, size, status).
// Also the remembered last machine-font folder, which the save-as flow shares.
#include "widgets/FontPreviewLoader.h"
#include <cstddef>

#include "pictures/PaletteTypes.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QTimer>
#include <memory>

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TMFontPreviewGrid;
class TMFontInfoStrip;

// Where the info strip's lines and progress bar go for the strip's font: tops of the name,
// effect, size and status lines, the progress bar, and the strip's height.
struct TInfoStripLayout {
    int nameTop = 0, effectTop = 0, sizeTop = 0, statusTop = 0;
    QRect bar;
    int height = 100;
};
TInfoStripLayout InfoStripLayout(const QFontMetrics& metrics);

class TOpenMFontDialog : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 28;
    static constexpr int kCellHeight = 36;

    TOpenMFontDialog(QWidget* parent, uint8_t quality, const TSubPalette* palette);
    ~TOpenMFontDialog() override;

    // The values last copied from the reader (what the preview paints).
    const TFontPreviewState& State() const { return state_; }
    bool ProgressVisible() const { return progressVisible_; }
    // The info strip's status line as painted, e.g. "Status: Loaded Ok.".
    QString StatusLine() const;
    bool StatusIsError() const { return !state_.statusText.empty(); }
    // Copies the reader's state now (the timer does this every 50 ms).
    void Poll();

    TMFontPreviewGrid* PreviewGrid() const { return grid_; }
    TMFontInfoStrip* InfoStrip() const { return info_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FileSelected(const QString& path);

    uint8_t quality_;
    TSubPalette palette_{};
    std::unique_ptr<IFontPreviewLoader> loader_;
    TFontPreviewState state_;
    bool progressVisible_ = false;
    bool progressDecided_ = false;
    QElapsedTimer openTime_;
    QTimer timer_;
    QString currentFile_;
    TMFontPreviewGrid* grid_ = nullptr;
    TMFontInfoStrip* info_ = nullptr;

    friend class TMFontPreviewGrid;
    friend class TMFontInfoStrip;
};

// The last machine-font folder: the stored value or the default ("Fonts" in the config folder);
// a folder that no longer exists clears the stored value and gives an empty result.
QString LastMachineFontDir();
void SetLastMachineFontDir(const QString& folder);

// Runs the dialog; on OK stores the chosen name in fileName and remembers its folder.
bool ChooseMachineFontFile(QWidget* parent, const QString& initialFolder, QString& fileName,
                           const TSubPalette* palette = nullptr, uint8_t quality = 0);

// Runs the dialog; on OK reads the chosen file into font (created when null). Read errors pass
// to the caller.
bool OpenMachineFontDialog(QWidget* parent, std::unique_ptr<TMachineFont>& font, const QString& initialFolder,
                           QString& fileName, uint8_t quality = 0, const TSubPalette* palette = nullptr);

} // namespace gs::gui
