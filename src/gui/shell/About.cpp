/*
 * Builds a fixed-size dialog from widgets placed by hand, with its icon drawn in code, and paints
 * its own checked background. The constructor prepares the timer but leaves it idle: showEvent
 * starts it and done stops it. Each tick fills in the product name and version labels, which hold
 * placeholder texts until the first one, a second after the dialog is shown.
 */
#include "shell/About.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace gs::gui {

namespace {
constexpr int kMajor = 1;
constexpr int kMinor = 6;
const char* const kEdition = "";
} // namespace

QString VersionLabelText()
{
    // Each arg() fills the lowest-numbered marker still left, so the order of the calls matters: 1
    // and 6 give "1.6", then three blanks and the edition.
    return QStringLiteral("%1.%2   %3").arg(kMajor).arg(kMinor).arg(QString::fromLatin1(kEdition));
}

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" About..."));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(265, 339);

    // The widgets made here have the dialog as parent, which deletes them; the bare pointers need
    // no cleanup.
    auto* picture = new QLabel(this);
    picture->setGeometry(100, 16, 64, 64);
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before setPixmap takes the picture; a pixmap must not
        // be copied while it is being painted on.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(30, 60, 140));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(2, 2, 60, 60, 10, 10);
        QFont f(QStringLiteral("Serif"));
        f.setPixelSize(44);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(250, 210, 60));
        p.drawText(QRect(2, 2, 60, 60), Qt::AlignCenter, QStringLiteral("G"));
    }
    picture->setPixmap(pm);

    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    productName_ = new QLabel(QStringLiteral("Product Name....."), this);
    productName_->setObjectName(QStringLiteral("lbProductName"));
    productName_->setFont(big);
    productName_->setAlignment(Qt::AlignCenter);
    productName_->setGeometry(8, 96, 249, 28);
    version_ = new QLabel(QStringLiteral("..."), this);
    version_->setObjectName(QStringLiteral("lbVersion"));
    version_->setAlignment(Qt::AlignCenter);
    version_->setGeometry(8, 128, 249, 20);

    auto* maker1 = new QLabel(QStringLiteral("Raster font editor for broadcast"), this);
    maker1->setAlignment(Qt::AlignCenter);
    maker1->setGeometry(8, 172, 249, 18);
    auto* maker2 = new QLabel(QStringLiteral("character generators, by the Glyphsmith developers"), this);
    maker2->setAlignment(Qt::AlignCenter);
    maker2->setWordWrap(true);
    maker2->setGeometry(8, 192, 249, 36);
    auto* link = new QLabel(QStringLiteral("<a href=\"https://glyphsmith.example.org/\">glyphsmith.example.org</a>"), this);
    link->setObjectName(QStringLiteral("lbWebLink"));
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignCenter);
    link->setGeometry(8, 240, 249, 20);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(95, 296, 75, 27);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TfmAbout::Tick);
    // rect() is relative to the dialog, so its center (132, 169) is the offset from corner to
    // middle: a screen center of (959, 539) puts the corner at (827, 370).
    if (QScreen* s = QApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TfmAbout::Tick()
{
    productName_->setText(QApplication::applicationDisplayName());
    version_->setText(VersionLabelText());
}

void TfmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    timer_.start();
}

// OK, Escape and the close button all end here through accept or reject, so this one place is
// enough to stop the timer.
void TfmAbout::done(int result)
{
    timer_.stop();
    QDialog::done(result);
}

void TfmAbout::paintEvent(QPaintEvent*)
{
    // Tiled background: a soft 16-pixel pattern.
    QPainter p(this);
    const QColor a = palette().color(QPalette::Window);
    const QColor b = a.darker(106);
    // x and y are multiples of 16, so the sum divides exactly and its parity alternates: (0,0)
    // gives 0 and b, (16,0) gives 1 and a, (16,16) gives 2 and b.
    for (int y = 0; y < height(); y += 16)
        for (int x = 0; x < width(); x += 16)
            p.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? a : b);
}

} // namespace gs::gui
