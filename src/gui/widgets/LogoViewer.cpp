/*
 * Shows one picture in a modal dialog and lets the user step through a sequence that only the
 * caller knows. ShowLogo copies the picture in, then SetBrowseCallbacks stores the callbacks and
 * queues the modal run. A step calls the move callback, which can hand in another picture through
 * the same two calls, and then redraws. Hiding the dialog drops the picture and the callbacks, so
 * both have to be supplied again for the next opening.
 */
#include "widgets/LogoViewer.h"

#include "pictures/Bitmaps.h"
#include "render/BitmapImages.h"
#include "render/UiFonts.h"
#include "widgets/Markers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace gs::gui {

namespace {

constexpr int kPanelHeight = 36;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Returns a reference so that LogoViewer() can fill the pointer and the destructor can clear it;
// it is null while no viewer exists.
TfmLogoViewer*& TheViewer()
{
    static TfmLogoViewer* viewer = nullptr;
    return viewer;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, int x, bool toggle)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(x, 5, kButtonWidth, kButtonHeight);
    button->setCheckable(toggle);
    // Buttons in a QDialog are auto-default otherwise and would claim Enter, which closes this
    // viewer.
    button->setAutoDefault(false);
    return button;
}

// The viewer's keys, press and release: Back, Next, Close.
enum class TViewerKey { None, Back, Next, Close };

TViewerKey ViewerKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up: return TViewerKey::Back;
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down: return TViewerKey::Next;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return TViewerKey::Close;
    default: return TViewerKey::None;
    }
}

} // namespace

TfmLogoViewer::TfmLogoViewer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmLogoViewer"));
    setWindowTitle(QStringLiteral("Logo Viewer"));
    setFont(UiFont(QStringLiteral("Tahoma"), 8));
    setMinimumSize(480, 250);
    resize(678, 338);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the primary screen: with 1920 x 1080 at the origin, the 678 x 338 window goes
        // to (621, 371).
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The label grows with the viewport, which centres a small picture; the minimum size set in
    // Render() is what makes a large one scroll.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("Image"));
    image_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(image_);
    layout->addWidget(scroll_, 1);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel"));
    panel_->setFixedHeight(kPanelHeight);
    layout->addWidget(panel_);
    chess_ = MakeButton(panel_, QStringLiteral("Chess Bk"), 6, true);
    chess_->setChecked(true);
    alpha_ = MakeButton(panel_, QStringLiteral("Show Alpha"), 85, true);
    noMix_ = new QLabel(panel_);
    noMix_->setGeometry(164, 7, 16, 21);
    noMix_->setAlignment(Qt::AlignCenter);
    // The x of 0 is provisional for these three: PlaceButtons() aligns them to the right edge.
    back_ = MakeButton(panel_, QStringLiteral("<  Back"), 0, false);
    next_ = MakeButton(panel_, QStringLiteral("Next  >"), 0, false);
    close_ = MakeButton(panel_, QStringLiteral("Close"), 0, false);
    panel_->installEventFilter(this);
    // Connected to clicked, not toggled, so setChecked() from code does not redraw by itself.
    connect(chess_, &QPushButton::clicked, this, &TfmLogoViewer::Render);
    connect(alpha_, &QPushButton::clicked, this, &TfmLogoViewer::Render);
    connect(back_, &QPushButton::clicked, this, [this] { Step(1); });
    connect(next_, &QPushButton::clicked, this, [this] { Step(0); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    PlaceButtons();

    // Key preview: the viewer's keys work whichever control has the focus.
    installEventFilter(this);
    // This covers the panel a second time, which is harmless: Qt keeps one entry for a filter
    // object and only moves it to the front.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Clearing the shared pointer lets LogoViewer() build a new viewer instead of returning a deleted
// one.
TfmLogoViewer::~TfmLogoViewer()
{
    if (TheViewer() == this)
        TheViewer() = nullptr;
}

void TfmLogoViewer::PlaceButtons()
{
    // "Close" 10 pixels from the right edge, "Next  >" 16 left of it, "<  Back" 4 left of that.
    const int closeX = panel_->width() - 10 - kButtonWidth;
    // With a panel 678 wide, Close lands at x = 593, Next at 502 and Back at 423, which ends at
    // 498 and so leaves the gap of 4.
    close_->move(closeX, 5);
    next_->move(closeX - 16 - kButtonWidth, 5);
    back_->move(closeX - 16 - 4 - 2 * kButtonWidth, 5);
}

void TfmLogoViewer::ShowLogo(const TLogoInfo& info, const uint32_t* pixels, const QString& caption)
{
    // The old copy goes first, so input without pixels or size leaves the viewer with no picture.
    // The caption is replaced only together with a picture.
    picture_.reset();
    if (pixels && !info.IsEmpty()) {
        picture_ = std::make_unique<TLogo>();
        picture_->SetImage(info, pixels);
        caption_ = caption;
        Render();
        UpdateCaption();
    }
    // Evaluated after the copy; with no picture it is false, and the empty pixmap removes an
    // earlier marker.
    const bool noMix = ShowsNoMix();
    noMix_->setPixmap(noMix ? QPixmap::fromImage(MarkerImage(lmNoMix)) : QPixmap());
}

void TfmLogoViewer::SetBrowseCallbacks(MoveCallback move, CanMoveCallback canMove)
{
    move_ = std::move(move);
    canMove_ = std::move(canMove);
    // A step while showing hands in new callbacks only: showing again later would reopen the
    // viewer after the user closed it.
    if (showPending_ || isVisible())
        return;
    // exec() blocks until the dialog closes, so it is put off to the event loop and the caller
    // returns first. The flag keeps a second call before the timer fires from queueing another
    // run, and naming this as context drops the timer if the viewer is destroyed.
    showPending_ = true;
    QTimer::singleShot(0, this, [this] {
        showPending_ = false;
        if (!isVisible())
            exec();
    });
}

bool TfmLogoViewer::ShowsNoMix() const { return picture_ && picture_->Info().MixModeDisabled; }

QImage TfmLogoViewer::ShownImage() const { return image_->pixmap().toImage(); }

// Rebuilds the label from the picture and the two toggles. Show Alpha takes precedence, so the
// chessboard setting has no effect while it is on. Without a picture the pixmap is null and the
// minimum size falls to 0 x 0.
void TfmLogoViewer::Render()
{
    QImage shown;
    if (picture_) {
        const TLogoInfo& info = picture_->Info();
        if (alpha_->isChecked()) {
            const std::unique_ptr<Bitmap8> plane = AlphaToBitmap(info, picture_->Pixels());
            if (plane)
                shown = BitmapImage(*plane);
        } else {
            Bitmap24 bitmap(info.Width, info.Height);
            // The mask strips the alpha byte of QRgb: 0xFFF0F0F0 becomes 0xF0F0F0. This plain
            // background stays visible only when the chessboard is off.
            bitmap.Fill(palette().color(QPalette::Button).rgb() & 0xFFFFFF);
            if (chess_->isChecked())
                DrawChessboard(&bitmap, bitmap.BoundsRect(), 0, 0);
            DrawLogoAt(&bitmap, info, picture_->Pixels(), 0, 0);
            shown = BitmapImage(bitmap);
        }
    }
    image_->setPixmap(QPixmap::fromImage(shown));
    // The scroll ranges follow the picture's size.
    image_->setMinimumSize(shown.size());
}

void TfmLogoViewer::UpdateCaption()
{
    if (!caption_.isEmpty())
        setWindowTitle(caption_);
    else if (picture_)
        setWindowTitle(QString::asprintf("%d x %d", picture_->GetWidth(), picture_->GetHeight()));
}

void TfmLogoViewer::UpdateButtons()
{
    // Both callbacks must be set, since calling an empty std::function throws; the && below then
    // skips the call.
    const bool browse = move_ && canMove_;
    back_->setEnabled(browse && canMove_(*this, 1));
    next_->setEnabled(browse && canMove_(*this, 0));
}

void TfmLogoViewer::Step(int direction)
{
    // The move usually hands in new callbacks: the ones running now are kept alive meanwhile.
    const MoveCallback move = move_;
    // Asked again even though the buttons are disabled at the ends, because Step() is public and
    // can be called directly.
    const CanMoveCallback canMove = canMove_;
    if (!move || !canMove || !canMove(*this, direction))
        return;
    move(*this, direction);
    // Refreshed here whatever the callback did: ShowLogo() does not touch the button states, and
    // they depend on the new position.
    Render();
    UpdateCaption();
    UpdateButtons();
}

// The callbacks are stored without updating the buttons, so their states for this opening are
// first worked out here.
void TfmLogoViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceButtons();
    Render();
    UpdateCaption();
    UpdateButtons();
}

// Frees the picture and whatever the callbacks captured. Step() runs local copies, so hiding the
// viewer from inside a callback does not destroy the function being executed.
void TfmLogoViewer::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    picture_.reset();
    move_ = nullptr;
    canMove_ = nullptr;
}

bool TfmLogoViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed, not consumed; it still reaches the panel through the return
    // below.
    if (watched == panel_ && event->type() == QEvent::Resize)
        PlaceButtons();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const TViewerKey key = ViewerKey(static_cast<QKeyEvent*>(event)->key());
    if (key == TViewerKey::None)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (key == TViewerKey::Back && back_->isEnabled())
            back_->click();
        else if (key == TViewerKey::Next && next_->isEnabled())
            next_->click();
        else if (key == TViewerKey::Close)
            reject();
    }
    // Releases are swallowed as well as presses. Otherwise Space would also click the focused
    // button and the arrows would move the focus or scroll, on top of the step.
    return true;
}

TfmLogoViewer& LogoViewer()
{
    if (!TheViewer())
        TheViewer() = new TfmLogoViewer;
    return *TheViewer();
}

void ShowLogo(const TLogoInfo& info, const uint32_t* pixels, const QString& caption)
{
    LogoViewer().ShowLogo(info, pixels, caption);
}

void SetBrowseCallbacks(TfmLogoViewer::MoveCallback move, TfmLogoViewer::CanMoveCallback canMove)
{
    LogoViewer().SetBrowseCallbacks(std::move(move), std::move(canMove));
}

// Deleting null does nothing and the destructor clears the pointer, so a repeated call is
// harmless.
void DestroyLogoViewer() { delete TheViewer(); }

} // namespace gs::gui
