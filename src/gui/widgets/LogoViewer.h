#pragma once
// The picture viewer ("Logo Viewer"): one picture at full size, over the transparency chessboard
// or as its alpha plane, with Back and Next buttons that step through a sequence its caller
// supplies through two callbacks. The font editor opens it on a double click on a character, the
// logo clipboard viewer on a double click on an item. It exists once, from its first use until
// the program ends, and is modal while shown.
#include <QDialog>

#include <functional>
#include <memory>

#include "pictures/LogoTypes.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace gs::gui {

class TfmLogoViewer : public QDialog {
    Q_OBJECT
public:
    // direction: 0 next, 1 back.
    using MoveCallback = std::function<void(TfmLogoViewer& viewer, int direction)>;
    using CanMoveCallback = std::function<bool(TfmLogoViewer& viewer, int direction)>;

    explicit TfmLogoViewer(QWidget* parent = nullptr);
    ~TfmLogoViewer() override;

    // Takes a copy of the picture (none when it is empty or has no pixels) and the caption.
    void ShowLogo(const TLogoInfo& info, const uint32_t* pixels, const QString& caption);
    // Stores the callbacks and shows the viewer modally, once the current event is done, unless
    // it is showing already.
    void SetBrowseCallbacks(MoveCallback move, CanMoveCallback canMove);

    bool HasPicture() const { return picture_ != nullptr; }
    // "Chess Bk" and "Show Alpha".
    QPushButton* ChessButton() const { return chess_; }
    QPushButton* AlphaButton() const { return alpha_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CloseButton() const { return close_; }
    // The picture as shown; null without one.
    QImage ShownImage() const;
    // Whether the no-mix box shows the marker.
    bool ShowsNoMix() const;

    // Back (direction 1) or Next (0), as the buttons do.
    void Step(int direction);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Render();
    void UpdateCaption();
    void UpdateButtons();
    void PlaceButtons();

    std::unique_ptr<TLogo> picture_;
    QString caption_;
    MoveCallback move_;
    CanMoveCallback canMove_;
    bool showPending_ = false;
    QScrollArea* scroll_ = nullptr;
    QLabel* image_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* chess_ = nullptr;
    QPushButton* alpha_ = nullptr;
    QLabel* noMix_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The program's picture viewer, made on first use.
TfmLogoViewer& LogoViewer();
// ShowLogo and SetBrowseCallbacks of that viewer.
void ShowLogo(const TLogoInfo& info, const uint32_t* pixels, const QString& caption);
void SetBrowseCallbacks(TfmLogoViewer::MoveCallback move, TfmLogoViewer::CanMoveCallback canMove);

// The viewer goes (the program calls it as it ends).
void DestroyLogoViewer();

} // namespace gs::gui
