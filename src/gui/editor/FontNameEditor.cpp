/*
 * Builds and runs a modal dialog for a font's names, handing the edited strings back to the caller
 * without writing to the font. EditFontName constructs the dialog, executes it and, once accepted,
 * reads the results from the edits. Each header edit has a remembered string beside it, so the
 * text shown while locked can differ from what was last typed there. The change handlers, the lock
 * button and the painting read one file-level lock flag, and ApplyLock brings the widgets into
 * line with it. Text set by the dialog itself is bracketed by updating_, which keeps the handlers
 * from taking it for typing.
 */
#include "editor/FontNameEditor.h"

#include "fonts/MachineFont.h"
#include "render/UiFonts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace gs::gui {

namespace {

// LockClicked writes this at once, so leaving the dialog with Cancel does not undo a change of the
// lock.
bool g_locked = true;

// A padlock, shut or open.
QIcon LockIcon(bool shut)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 70), 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse.
    // Its middle lies at y = 1.5 + 9 / 2 = 6, where the two straight legs take over. The open
    // shackle is the same shape moved 4 to the right.
    p.drawArc(QRectF(shut ? 4.5 : 8.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(shut ? 4.5 : 8.5, 6), QPointF(shut ? 4.5 : 8.5, 8));
    p.drawLine(QPointF(shut ? 11.5 : 15.5, 6), QPointF(shut ? 11.5 : 15.5, 8));
    // Drawn last, so that the body, starting at y = 7.5, covers the ends of the legs at y = 8.
    p.setBrush(QColor(214, 170, 40));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

bool TfmFontNameEditor::Locked() { return g_locked; }
// Sets the flag alone: the text, enabling and icon of a dialog already open change only when its
// ApplyLock next runs.
void TfmFontNameEditor::SetLocked(bool locked) { g_locked = locked; }

TfmFontNameEditor::TfmFontNameEditor(QWidget* parent, const TMachineFont& font) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Font Name"));
    setFont(UiFont(QStringLiteral("Arial"), 8));
    resize(540, 166);
    ++updating_;
    auto* grid = new QGridLayout(this);
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(100);
        return l;
    };
    edFileHeadName_ = new QLineEdit(this);
    edFileHeadName_->setObjectName(QStringLiteral("edFileHeadName"));
    edEffectName_ = new QLineEdit(this);
    edEffectName_->setObjectName(QStringLiteral("edEffectName"));
    edFontHeadName_ = new QLineEdit(this);
    edFontHeadName_->setObjectName(QStringLiteral("edFontHeadName"));
    for (QLineEdit* e : {edFileHeadName_, edEffectName_, edFontHeadName_})
        e->setMinimumWidth(323);
    // As many characters as the font's fields hold.
    edFileHeadName_->setMaxLength(59);
    edEffectName_->setMaxLength(67);
    edFontHeadName_->setMaxLength(69);
    QLabel* fileLabel = label(QStringLiteral("&File Header Name:"));
    QLabel* effectLabel = label(QStringLiteral("&Effect Name:"));
    lbFontheadName_ = label(QStringLiteral("Fo&nt Header Name:"));
    fileLabel->setBuddy(edFileHeadName_);
    effectLabel->setBuddy(edEffectName_);
    lbFontheadName_->setBuddy(edFontHeadName_);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(edFileHeadName_, 0, 1);
    grid->addWidget(effectLabel, 1, 0);
    grid->addWidget(edEffectName_, 1, 1);
    grid->addWidget(lbFontheadName_, 2, 0);
    grid->addWidget(edFontHeadName_, 2, 1);
    // The button is never added to the grid, so the layout reserves no room for it; column 2 gets
    // an explicit minimum width below instead.
    bnLock_ = new QToolButton(this);
    bnLock_->setObjectName(QStringLiteral("bnLock"));
    bnLock_->setCheckable(true);
    // Reached by Tab and by Alt+L like every other control: the Font Header Name is unlocked
    // without a mouse too.
    bnLock_->setText(QStringLiteral("&Lock"));
    bnLock_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bnLock_->setFixedHeight(27);
    bnLock_->setFixedWidth(bnLock_->sizeHint().width());
    bnLock_->setToolTip(QStringLiteral("Lock/Unlock Editings on Font Header Name"));
    bnLock_->setFocusPolicy(Qt::StrongFocus);
    // The button sits beside the bracket drawn between the two header-name edits (placed on show).
    grid->setColumnMinimumWidth(2, 16 + bnLock_->fontMetrics().horizontalAdvance(QStringLiteral("Lock")) + 44);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 3, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("O&k"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Screen order: the padlock stands right of the Effect Name, between the two header names.
    setTabOrder(edFileHeadName_, edEffectName_);
    // Each call places its second widget directly after its first, so the pairs must stay chained
    // in this order.
    setTabOrder(edEffectName_, bnLock_);
    setTabOrder(bnLock_, edFontHeadName_);
    setTabOrder(edFontHeadName_, ok);
    setTabOrder(ok, cancel);

    bnLock_->setChecked(g_locked);
    // The names are remembered before ApplyLock runs, because under the lock it replaces the text
    // of the font header edit.
    fileHeadName_ = QString::fromStdString(font.FileHeaderName());
    fontHeadName_ = QString::fromStdString(font.FontHeaderName());
    edFileHeadName_->setText(fileHeadName_);
    edFontHeadName_->setText(fontHeadName_);
    edEffectName_->setText(QString::fromStdString(font.EffectName()));
    ApplyLock();
    --updating_;

    // Connected only after the edits are filled. textChanged also fires for setText, unlike
    // textEdited, which is why the handlers need the updating_ guard.
    connect(edFileHeadName_, &QLineEdit::textChanged, this, &TfmFontNameEditor::FileHeaderTyped);
    connect(edFontHeadName_, &QLineEdit::textChanged, this, &TfmFontNameEditor::FontHeaderTyped);
    connect(bnLock_, &QToolButton::clicked, this, &TfmFontNameEditor::LockClicked);
}

// Leaves fontHeadName_ alone when it mirrors the text, so unlocking can bring the old name back.
// The guard is a counter because the constructor calls this with updating_ already raised; a plain
// flag would be cleared too early. The final update() redraws the bracket, which depends on the
// lock.
void TfmFontNameEditor::ApplyLock()
{
    ++updating_;
    edFontHeadName_->setEnabled(!g_locked);
    lbFontheadName_->setEnabled(!g_locked);
    if (g_locked)
        edFontHeadName_->setText(edFileHeadName_->text());
    bnLock_->setIcon(LockIcon(g_locked));
    --updating_;
    update();
}

// With names "A" and "B" under the lock, typing "AC" shows "AC" in both edits, while fontHeadName_
// stays "B". Without the guard, the mirrored setText would reach FontHeaderTyped and overwrite
// that "B".
void TfmFontNameEditor::FileHeaderTyped(const QString& text)
{
    if (updating_ > 0)
        return;
    ++updating_;
    fileHeadName_ = text;
    if (g_locked)
        edFontHeadName_->setText(text);
    --updating_;
}

// The edit is disabled while locked, so the mirroring branch serves text set from code through
// FontHeaderEdit().
void TfmFontNameEditor::FontHeaderTyped(const QString& text)
{
    if (updating_ > 0)
        return;
    ++updating_;
    fontHeadName_ = text;
    if (g_locked)
        edFileHeadName_->setText(text);
    --updating_;
}

// Connected to clicked, which setChecked does not emit. The texts are restored before ApplyLock,
// which does not touch them when unlocked.
void TfmFontNameEditor::LockClicked(bool pressed)
{
    if (updating_ > 0)
        return;
    g_locked = pressed;
    if (!g_locked) {
        // Released: each edit gets back what was last typed into it, not the mirrored text.
        ++updating_;
        edFileHeadName_->setText(fileHeadName_);
        edFontHeadName_->setText(fontHeadName_);
        --updating_;
    }
    ApplyLock();
}

void TfmFontNameEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Its text in the dialog's font, now that the style has measured it.
    bnLock_->setFixedWidth(bnLock_->sizeHint().width());
    // The geometries are valid here because Qt activates the layout before it delivers the show
    // event.
    const QRect file = edFileHeadName_->geometry(), font = edFontHeadName_->geometry();
    // Centres the button on the span from the top of the upper edit to the bottom of the lower
    // one. With tops 10 and 70, edit height 22 and button height 27, y is (10 + 70 + 22 - 27) / 2
    // = 37.
    bnLock_->move(file.right() + 16, (file.top() + font.top() + font.height() - bnLock_->height()) / 2);
    bnLock_->raise();
    edFileHeadName_->selectAll();
    edFileHeadName_->setFocus();
}

void TfmFontNameEditor::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!g_locked)
        return;
    // The bracket that joins the two locked edits.
    const QRect file = edFileHeadName_->geometry(), font = edFontHeadName_->geometry();
    // The bracket ends 11 pixels right of the edits and the button starts at 16, so the two do not
    // touch.
    const int x0 = file.right() + 4, x1 = file.right() + 11;
    const int y0 = file.center().y(), y1 = font.center().y();
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.drawPolyline(QPolygon({QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)}));
}

bool EditFontName(QWidget* parent, const TMachineFont* font, std::string& fileHeaderName, std::string& fontHeaderName,
                  std::string& effectName)
{
    if (!font)
        return false;
    fileHeaderName = font->FileHeaderName();
    fontHeaderName = font->FontHeaderName();
    effectName = font->EffectName();
    TfmFontNameEditor dialog(parent, *font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read from the edits, not from the remembered strings: accepted under the lock, a font whose
    // header names differed gets the file header name for both.
    fileHeaderName = dialog.FileHeaderEdit()->text().toStdString();
    fontHeaderName = dialog.FontHeaderEdit()->text().toStdString();
    effectName = dialog.EffectEdit()->text().toStdString();
    return true;
}

} // namespace gs::gui
