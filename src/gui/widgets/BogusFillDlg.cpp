/*
 * Runs a modal choice between three picture repairs and shows the selected one in a small pane.
 * The repair's number, 0 to 2, ties the parts together: it is the radio button's id, the slot in
 * options_ and previews_, and the argument to FixedCopy. MakePreview fills a slot on a click, on
 * SelectFix or on a timer tick, and the pane paints what Preview returns for the selected number.
 * The source picture is held by reference, so it must outlive the dialog.
 */
#include "render/BitmapImages.h"
#include "widgets/BogusFillDlg.h"

#include "fonts/FittedPicture.h"
#include "pictures/Bitmaps.h"
#include "render/UiFonts.h"
#include "widgets/LogoImage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <qdrawutil.h>

namespace gs::gui {

namespace {

constexpr int kPreviewWidth = 176;
constexpr int kPreviewHeight = 132;
constexpr int kPreviewInset = 8;

} // namespace

class TBogusPreview : public QWidget {
public:
    explicit TBogusPreview(TfmBogusFillDlg* dialog) : QWidget(dialog), dialog_(dialog)
    {
        setObjectName(QStringLiteral("pb"));
        setFixedSize(kPreviewWidth, kPreviewHeight);
        // Qt no longer clears the background first, so paintEvent has to cover the whole widget;
        // its full-size bitmap does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        Bitmap24 bitmap(width(), height());
        const QColor face = palette().color(QPalette::Button);
        bitmap.Fill(uint32_t(face.rgb() & 0xFFFFFF));
        if (const TLogo* preview = dialog_->Preview(dialog_->SelectedFix()); preview && !preview->IsEmpty()) {
            const int x = (width() - preview->GetWidth()) / 2, y = (height() - preview->GetHeight()) / 2;
            // The chessboard goes down before the picture so that it shows through wherever the
            // preview is transparent.
            DrawChessboard(&bitmap, Bounds(x, y, preview->GetWidth(), preview->GetHeight()), 0, 0);
            DrawLogoAt(&bitmap, preview->Info(), preview->Pixels(), x, y);
        }
        QPainter p(this);
        p.drawImage(0, 0, BitmapImage(bitmap));
        qDrawShadeRect(&p, rect(), palette(), false, 1);
        qDrawShadeRect(&p, rect().adjusted(4, 4, -4, -4), palette(), true, 1);
    }

private:
    TfmBogusFillDlg* dialog_;
};

TfmBogusFillDlg::TfmBogusFillDlg(QWidget* parent, const TLogo& picture) : QDialog(parent), picture_(picture)
{
    setWindowTitle(QStringLiteral("Fix Picture RGB"));
    setFont(UiFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(390, 224);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("RGB values exceed Alpha."), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Select an option:"), this), 1, 0);
    auto* group = new QButtonGroup(this);
    const char* captions[3] = {"&Raise Alpha", "&Lower RGB", "&Discard Alpha"};
    for (int i = 0; i < 3; ++i) {
        options_[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        group->addButton(options_[size_t(i)], i);
        layout->addWidget(options_[size_t(i)], 2 + i, 0);
    }
    // Checking a button in code does not emit idClicked, so this makes no preview; the first one
    // is left to Tick.
    options_[0]->setChecked(true);
    pb_ = new TBogusPreview(this);
    layout->addWidget(pb_, 0, 1, 6, 1, Qt::AlignRight | Qt::AlignTop);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons, 6, 0, 1, 2);
    setTabOrder(options_[0], options_[1]);
    setTabOrder(options_[1], options_[2]);
    setTabOrder(options_[2], ok);
    setTabOrder(ok, cancel);
    // Row 5 is empty and takes the spare height, which keeps the radio buttons close together.
    layout->setRowStretch(5, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(group, &QButtonGroup::idClicked, this, [this](int fix) {
        MakePreview(fix);
        pb_->update();
    });
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TfmBogusFillDlg::Tick);
}

TfmBogusFillDlg::~TfmBogusFillDlg() = default;

int TfmBogusFillDlg::SelectedFix() const
{
    for (int i = 0; i < 3; ++i)
        if (options_[size_t(i)]->isChecked())
            return i;
    return bfRaiseAlpha;
}

void TfmBogusFillDlg::SelectFix(int fix)
{
    if (fix < 0 || fix > 2)
        return;
    options_[size_t(fix)]->setChecked(true);
    MakePreview(fix);
    pb_->update();
}

const TLogo* TfmBogusFillDlg::Preview(int fix) const
{
    return fix >= 0 && fix <= 2 ? previews_[size_t(fix)].get() : nullptr;
}

void TfmBogusFillDlg::MakePreview(int fix)
{
    // A filled slot is kept, so going back to an earlier choice costs nothing and previewsMade_
    // ends at 3 at most.
    if (fix < 0 || fix > 2 || previews_[size_t(fix)])
        return;
    // The repaired copy when there is anything to repair, else the picture as it is.
    std::unique_ptr<TLogo> source;
    // FixedCopy is asked only when there is excess; if it fails or yields nothing, a plain copy
    // takes its place. The slot is filled either way, or Tick would try again every 50 ms.
    if (picture_.BogusExcess() == 0 || !picture_.FixedCopy(fix, source) || !source) {
        source = std::make_unique<TLogo>();
        source->Assign(picture_);
    }
    auto fitted = std::make_unique<TLogo>();
    // The height limit comes first: 132 - 16 = 116 high, then 176 - 16 = 160 wide.
    FitPictureInto(*fitted, source->Info(), source->Pixels(), true, kPreviewHeight - 2 * kPreviewInset,
                   kPreviewWidth - 2 * kPreviewInset);
    previews_[size_t(fix)] = std::move(fitted);
    ++previewsMade_;
}

// Does nothing once the selected slot is filled, for instance by an early click.
void TfmBogusFillDlg::Tick()
{
    // The first preview waits for the second tick, so the dialog shows at once.
    if (++ticks_ >= 2 && !previews_[size_t(SelectedFix())]) {
        MakePreview(SelectedFix());
        pb_->update();
    }
}

void TfmBogusFillDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    timer_.start();
}

// Ok, Cancel and closing the window all pass through here, so the timer stops on each way out.
void TfmBogusFillDlg::done(int result)
{
    timer_.stop();
    QDialog::done(result);
}

// Writes fix only when the user accepts; on Cancel the caller's value stays.
bool AskBogusFix(QWidget* parent, const TLogo& picture, int& fix)
{
    TfmBogusFillDlg dialog(parent, picture);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fix = dialog.SelectedFix();
    return true;
}

} // namespace gs::gui
