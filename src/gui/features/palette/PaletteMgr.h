#pragma once
// The palette designer: the modal window " Palette Designer" in which the user edits a working
// copy of a palette set. Its commands live in PaletteMgrCommands.cpp; EditPalette (EditPalette.h)
// runs it on the program-wide palette set.
#include "features/palette/PaletteEntries.h"
#include "pictures/Palette.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace gs::gui {

class TColorClipViewer;
class TDragSwatch;
class TLetterPreview;
class TPaletteListBox;
class TSubpaletteListBox;

class TfmPaletteMgr : public QDialog {
    Q_OBJECT
public:
    explicit TfmPaletteMgr(QWidget* parent = nullptr);
    ~TfmPaletteMgr() override;

    // The working palette set (all edits go here) and the set as it was given.
    TMaxPalette& Working() { return working_; }
    const TMaxPalette& RevertCopy() const { return revert_; }
    // Puts the given set into the working set and the revert copy.
    void SetPalette(const TMaxPalette& palette);

    // The selected row of the palette list (0 when none is), its row number and its sub-palette.
    int Row() const;
    int RowNumber() const { return Row() + 1; }
    void SelectRow(int row);

    TPaletteListBox* PaletteList() const { return lbPalette_; }
    TSubpaletteListBox* SubpaletteList() const { return lbSubpalette_; }
    TColorClipViewer* Viewer() const { return viewer_; }
    QLabel* DragLabel() const { return lbDragging_; }
    // A push button by its object name ("bnEditBody", "bnGradate", "bnOk", ...), or null.
    QPushButton* Button(const QString& name) const;

    // ---- palette commands (on the selected row's sub-palette) ----
    void EditSwatch(TSwatch swatch);
    void CopySwatch(TSwatch swatch);
    void PasteSwatch(TSwatch swatch);

    // ---- subpalette commands (on the selected items, in list order) ----
    void EditSelected();
    void EditFirstSelected();
    void EditLastSelected();
    void SelectAllItems();
    void PasteColor();
    void CopyAvgClicked();
    void CopyAverageColor();
    void CopyFirstSelected();
    void CopyLastSelected();
    void Gradate();

    // ---- whole-palette commands ----
    void CopyPalette();
    void PastePalette();
    void LoadDefaultPalette();
    void LoadPalette();
    void SavePalette();
    void RevertPalette();
    // The work of Load and Save without their dialogs; a failure raises, the working set unchanged.
    void LoadPaletteFile(const QString& fileName);
    void SavePaletteFile(const QString& fileName);

    // Enabling and captions that follow the selection and the palette clipboard.
    void UpdateControls();
    // One tick of the drag feedback (the timer runs it every 50 ms while the window is shown).
    void DragFeedback();
    // Repaints the palette list, the subpalette list and the preview.
    void RefreshPalette();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPaletteArea(QWidget* area);
    void BuildSubpaletteArea(QWidget* area);
    void BuildFileArea(QWidget* area);
    void BuildBottomStrip(QWidget* area);
    QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                           std::function<void()> command);
    QString ChoosePaletteFile(bool save);
    void PaletteFileCommand(bool save);
    void ReadSettings();
    void WriteSettings() const;
    void AttachClipboard(bool attach);
    void RowClicked();
    void RunCommand(const std::function<void()>& command);
    bool RunColorDialog(uint32_t preset, uint32_t& chosen);
    void StartPaletteDrag(int row, TSwatch swatch);
    void StartSubpaletteDrag(int item);
    void EditItems(const std::vector<int>& items, int presetItem);
    void CopyItem(int item);

    TMaxPalette working_;
    TMaxPalette revert_;
    int lastRow_ = -1;
    QString lastFolder_;
    QString shownDragText_;

    TPaletteListBox* lbPalette_ = nullptr;
    TSubpaletteListBox* lbSubpalette_ = nullptr;
    TLetterPreview* pbLetter_ = nullptr;
    TDragSwatch* pbDragging_ = nullptr;
    QLabel* lbDragging_ = nullptr;
    QCheckBox* ckDragPalette_ = nullptr;
    QCheckBox* ckDragNames_ = nullptr;
    QCheckBox* ckDragColors_ = nullptr;
    QPushButton* bnPaste_ = nullptr;
    QPushButton* bnGradate_ = nullptr;
    QPushButton* bnCopyAvg_ = nullptr;
    QPushButton* bnGetMsg_ = nullptr;
    QPushButton* bnSendMsg_ = nullptr;
    QMenu* pmPalette_ = nullptr;
    QMenu* pmCopyAvg_ = nullptr;
    TColorClipViewer* viewer_ = nullptr;
    QTimer dragTimer_;
};

} // namespace gs::gui
