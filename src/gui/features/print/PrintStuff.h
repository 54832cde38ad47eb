#pragma once
// The font sheet print dialog: the options of the sheet on the right, a live preview of the page
// on the left, "Print" to the printer. Every change of an option, the printer or the window's
// size lays the page out again and redraws the preview.
#include <QDialog>
#include <QImage>
#include <QString>

#include "pictures/PaletteTypes.h"
#include "render/SheetLayout.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TSheetPreview;

class TfmPrintStuff : public QDialog {
    Q_OBJECT
public:
    // owner: the font editor (the dialog is centred on it) or none (centred on the screen).
    // title: the editor's display name; font is not owned. The current character is not used.
    TfmPrintStuff(QWidget* owner, const QString& title, const TMachineFont* font, const TSubPalette& palette,
                  int currentChar = 0);
    ~TfmPrintStuff() override;

    // The sheet as the controls describe it.
    TSheetOptions Options() const;
    // The last layout and scale of the preview, and its page picture.
    const TSheetPlan& Plan() const { return plan_; }
    const TSheetScale& Scale() const { return scale_; }
    QImage PreviewPage() const;
    int Recomputes() const { return recomputes_; }
    uint32_t BoxColour() const { return boxColour_; }
    void SetBoxColour(uint32_t rgb);

    // Lays the page out and redraws the preview, keeping the relative scroll position.
    void Recompute();
    // "Print": asks for the printer, prints the sheet, then rebuilds the preview.
    void Print();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int BuildControls(); // returns the width of the option column
    void WireControls();
    void UpdateEnabling();
    void ReadSettings();
    void WriteSettings();
    void RebuildKeyboard();
    void ChooseColour();
    void SetupPrinter();
    void SetOrientation(bool landscape);
    void ShowPrinterOrientation();
    void UpdateSwatch();

    QString title_;
    const TMachineFont* font_;
    TSubPalette palette_;
    uint32_t boxColour_ = 0xFFFFFF;
    bool printing_ = false;
    bool shownOnce_ = false;
    int recomputes_ = 0;
    TSheetPlan plan_;
    TSheetScale scale_;

    TSheetPreview* preview_ = nullptr;
    QRadioButton* rbAllChars_ = nullptr;
    QRadioButton* rbRGBInMap_ = nullptr;
    QRadioButton* rbRGBOnly_ = nullptr;
    QCheckBox* cbCharInfo_ = nullptr;
    QCheckBox* cbFileName_ = nullptr;
    QCheckBox* cbHeader_ = nullptr;
    QLineEdit* edHeader_ = nullptr;
    QCheckBox* cbFooter_ = nullptr;
    QLineEdit* edFooter_ = nullptr;
    QRadioButton* rbFlat_ = nullptr;
    QRadioButton* rbKeyboard_ = nullptr;
    QRadioButton* rbAllLayers_ = nullptr;
    QRadioButton* rbPlain_ = nullptr;
    QRadioButton* rbShift_ = nullptr;
    QRadioButton* rbAlt_ = nullptr;
    QRadioButton* rbShiftAlt_ = nullptr;
    QCheckBox* cbCustom_ = nullptr;
    QPushButton* btnLoadMap_ = nullptr;
    QRadioButton* rbChess_ = nullptr;
    QRadioButton* rbSolid_ = nullptr;
    QPushButton* btnColors_ = nullptr;
    QFrame* swatch_ = nullptr;
    QComboBox* cbZoom_ = nullptr;
    QRadioButton* rbScaleAlways_ = nullptr;
    QRadioButton* rbScaleIfNecessary_ = nullptr;
    QRadioButton* rbPortrait_ = nullptr;
    QRadioButton* rbLandscape_ = nullptr;
    QPushButton* btnPrinter_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

} // namespace gs::gui
