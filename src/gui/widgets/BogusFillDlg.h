#pragma once
// "Fix Picture RGB": a picture whose colour exceeds its alpha somewhere cannot be kept as it is;
// the dialog offers the three repairs (raise alpha, lower RGB, discard alpha) with a preview of
// each and returns the one chosen. The picture itself is never changed here.
#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

#include "pictures/LogoTypes.h"

class QRadioButton;

namespace gs::gui {

class TBogusPreview;

class TfmBogusFillDlg : public QDialog {
    Q_OBJECT
public:
    TfmBogusFillDlg(QWidget* parent, const TLogo& picture);
    ~TfmBogusFillDlg() override;

    int SelectedFix() const;
    void SelectFix(int fix);
    // The preview of a repair, made at most once; null until then.
    const TLogo* Preview(int fix) const;
    int PreviewsMade() const { return previewsMade_; }
    // One tick of the delayed first preview (the timer calls it every 50 ms).
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    friend class TBogusPreview;
    void MakePreview(int fix);

    const TLogo& picture_;
    std::array<std::unique_ptr<TLogo>, 3> previews_;
    int previewsMade_ = 0;
    int ticks_ = 0;
    QTimer timer_;
    std::array<QRadioButton*, 3> options_{};
    TBogusPreview* pb_ = nullptr;
};

// Asks how to repair the picture; true with the chosen TBogusFix on Ok, false on Cancel.
bool AskBogusFix(QWidget* parent, const TLogo& picture, int& fix);

} // namespace gs::gui
