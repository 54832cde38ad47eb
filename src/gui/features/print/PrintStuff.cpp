/*
 * Runs the font sheet dialog: it turns the state of its controls into sheet options and keeps a
 * page preview in step with them. Changes pass through the connections made in WireControls to
 * Recompute, which measures the shared printer, plans the sheet and renders it as an image.
 * Printing goes through PrintSheet, which makes a plan of its own for the printer. The printer and
 * the keyboard live outside the dialog, so the orientation buttons are read back after a printer
 * dialog, and RebuildKeyboard has to run before a Recompute that should show new keys.
 */
#include "features/print/PrintStuff.h"

#include "chyron/KeyMaps.h"
#include "features/print/KeyboardMapFiles.h"
#include "features/print/Printing.h"
#include "features/print/PrintSheetKeys.h"
#include "features/print/SheetPreview.h"
#include "render/SheetPainter.h"
#include "shell/AppSettings.h"
#include "shell/WaitCursor.h"
#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gs::gui {

namespace {

constexpr int kOptionColumnWidth = 178;
constexpr int kMaxHeaderChars = 32;
constexpr int kMaxFooterChars = 128;

QRadioButton* Radio(const QString& text, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QCheckBox* Check(const QString& text, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise. Switched off, Enter in the
    // header or footer field does not press one of them, such as Print.
    b->setAutoDefault(false);
    return b;
}

QVBoxLayout* GroupLayout(QGroupBox* box)
{
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(6, 2, 6, 4);
    l->setSpacing(1);
    return l;
}

// Ties the buttons into one group, which is exclusive by default. The owner deletes the group; the
// buttons still belong to their own parent widgets.
QButtonGroup* Exclusive(QObject* owner, std::initializer_list<QAbstractButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    for (QAbstractButton* b : buttons)
        group->addButton(b);
    return group;
}

} // namespace

// The order of the steps matters. The controls must exist before settings are put into them, and
// the connections come last so that setting the starting state triggers no layout. The font
// pointer is kept, not copied, so the font must outlive the dialog.
TfmPrintStuff::TfmPrintStuff(QWidget* owner, const QString& title, const TMachineFont* font, const TSubPalette& palette,
                             int /*currentChar: not used by the sheet*/)
    : QDialog(owner), title_(title), font_(font), palette_(palette)
{
    setObjectName(QStringLiteral("fmPrintStuff"));
    setWindowTitle(QStringLiteral(" Print ") + title);
    setMinimumSize(360, 690);
    // A desktop font wider than the original's widens the option column; the preview keeps its room.
    const int wider = BuildControls() - kOptionColumnWidth;
    // The extra width of the option column is added to the window. A column of 200 pixels gives
    // 200 - 178 = 22, so the window opens 675 wide instead of 653.
    resize(653 + wider, 714);
    // Centred on the editor, or on the screen without one, unless a placement was kept.
    const QRect centreOf = owner ? owner->frameGeometry()
                                 : (screen() ? screen()->availableGeometry() : QRect(0, 0, 653, 714));
    QRect r(QPoint(0, 0), size());
    r.moveCenter(centreOf.center());
    move(r.topLeft());
    // Comes after the centring, so that a stored placement overrides it, and before
    // UpdateEnabling, because the stored Custom choice decides whether Load Map is enabled.
    ReadSettings();
    UpdateEnabling();
    ShowPrinterOrientation();
    WireControls();
}

TfmPrintStuff::~TfmPrintStuff() = default;

// Creates the preview and the option column from top to bottom and sets the starting choices.
// Nothing is connected yet, so the setChecked calls here have no side effects. Qt's parent
// ownership deletes all the widgets with the dialog.
int TfmPrintStuff::BuildControls()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    preview_ = new TSheetPreview(this);
    outer->addWidget(preview_, 1);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlOptions"));
    auto* options = new QVBoxLayout(column);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(3);
    outer->addWidget(column);

    auto* content = new QGroupBox(QStringLiteral("Content"), column);
    auto* cl = GroupLayout(content);
    rbAllChars_ = Radio(QStringLiteral("&All Characters"), "rbAllChars", content);
    rbRGBInMap_ = Radio(QStringLiteral("RGB Chars in Font &Map"), "rbRGBInMap", content);
    rbRGBOnly_ = Radio(QStringLiteral("RGB Chars &Only"), "rbRGBOnly", content);
    cbCharInfo_ = Check(QStringLiteral("Include Char. &Info"), "cbCharInfo", content);
    cbFileName_ = Check(QStringLiteral("Include File &Name"), "cbFileName", content);
    cbHeader_ = Check(QStringLiteral("Include &Header"), "cbHeader", content);
    edHeader_ = new QLineEdit(content);
    edHeader_->setObjectName(QStringLiteral("edHeader"));
    // The limit counts characters, and QLineEdit cuts off longer typed or pasted text.
    edHeader_->setMaxLength(kMaxHeaderChars);
    cbFooter_ = Check(QStringLiteral("Include &Footer"), "cbFooter", content);
    edFooter_ = new QLineEdit(content);
    edFooter_->setObjectName(QStringLiteral("edFooter"));
    edFooter_->setMaxLength(kMaxFooterChars);
    for (QWidget* w : std::initializer_list<QWidget*>{rbAllChars_, rbRGBInMap_, rbRGBOnly_, cbCharInfo_, cbFileName_,
                                                      cbHeader_, edHeader_, cbFooter_, edFooter_})
        cl->addWidget(w);
    Exclusive(this, {rbAllChars_, rbRGBInMap_, rbRGBOnly_});
    // Every radio group needs one checked button from the start, since Options() reads the checked
    // button and an exclusive group keeps exactly one from then on.
    rbAllChars_->setChecked(true);
    cbCharInfo_->setChecked(true);
    cbFileName_->setChecked(true);
    options->addWidget(content);

    auto* layout = new QGroupBox(QStringLiteral("Layout"), column);
    auto* ll = GroupLayout(layout);
    rbFlat_ = Radio(QStringLiteral("F&lat Format"), "rbFlat", layout);
    rbKeyboard_ = Radio(QStringLiteral("Chyron &Keyboard Layout"), "rbKeyboard", layout);
    ll->addWidget(rbFlat_);
    ll->addWidget(rbKeyboard_);
    // The layer choices are indented by 16 pixels to show that they belong to the keyboard layout;
    // UpdateEnabling greys them out for the flat format.
    auto* layers = new QGridLayout;
    layers->setContentsMargins(16, 0, 0, 0);
    layers->setHorizontalSpacing(4);
    layers->setVerticalSpacing(1);
    rbAllLayers_ = Radio(QStringLiteral("All in a Pa&ge"), "rbAllLayers", layout);
    rbPlain_ = Radio(QStringLiteral("Plain"), "rbPlain", layout);
    rbShift_ = Radio(QStringLiteral("Shift"), "rbShift", layout);
    rbAlt_ = Radio(QStringLiteral("Alt"), "rbAlt", layout);
    rbShiftAlt_ = Radio(QStringLiteral("Shift + Alt"), "rbShiftAlt", layout);
    layers->addWidget(rbAllLayers_, 0, 0, 1, 2);
    layers->addWidget(rbPlain_, 1, 0);
    layers->addWidget(rbShift_, 1, 1);
    layers->addWidget(rbAlt_, 2, 0);
    layers->addWidget(rbShiftAlt_, 2, 1);
    ll->addLayout(layers);
    auto* custom = new QHBoxLayout;
    cbCustom_ = Check(QStringLiteral("C&ustom"), "cbCustom", layout);
    btnLoadMap_ = Button(QStringLiteral("Load Ma&p"), "btnLoadMap", layout);
    custom->addWidget(cbCustom_);
    custom->addWidget(btnLoadMap_);
    ll->addLayout(custom);
    // The format and the layer choices share a box: each pair of choices needs a group of its own.
    Exclusive(this, {rbFlat_, rbKeyboard_});
    Exclusive(this, {rbAllLayers_, rbPlain_, rbShift_, rbAlt_, rbShiftAlt_});
    rbKeyboard_->setChecked(true);
    rbAllLayers_->setChecked(true);
    options->addWidget(layout);

    auto* background = new QGroupBox(QStringLiteral("Background"), column);
    auto* bl = GroupLayout(background);
    rbChess_ = Radio(QStringLiteral("Chess &Background"), "rbChess", background);
    rbSolid_ = Radio(QStringLiteral("&Solid Color"), "rbSolid", background);
    bl->addWidget(rbChess_);
    bl->addWidget(rbSolid_);
    auto* colours = new QHBoxLayout;
    btnColors_ = Button(QStringLiteral("&Colors.."), "btnColors", background);
    swatch_ = new QFrame(background);
    swatch_->setObjectName(QStringLiteral("shColor"));
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setFixedSize(40, 20);
    // Without this the frame would not fill itself with the palette's window colour, which is what
    // UpdateSwatch changes.
    swatch_->setAutoFillBackground(true);
    colours->addWidget(btnColors_);
    colours->addWidget(swatch_);
    colours->addStretch();
    bl->addLayout(colours);
    Exclusive(this, {rbChess_, rbSolid_});
    rbSolid_->setChecked(true);
    UpdateSwatch();
    options->addWidget(background);

    auto* scale = new QGroupBox(QStringLiteral("Scale"), column);
    auto* sl = GroupLayout(scale);
    auto* zoom = new QHBoxLayout;
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom"), scale);
    cbZoom_ = new QComboBox(scale);
    cbZoom_->setObjectName(QStringLiteral("cbZoom"));
    // Recompute casts the index of the chosen entry straight to TSheetZoom, so the order here must
    // follow the values of that enum. Inserting or moving an entry means changing both.
    cbZoom_->addItems({QStringLiteral("To Page Height"), QStringLiteral("To Page Width"), QStringLiteral("250%"),
                       QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                       QStringLiteral("66%"), QStringLiteral("50%")});
    zoomLabel->setBuddy(cbZoom_);
    zoom->addWidget(zoomLabel);
    zoom->addWidget(cbZoom_, 1);
    sl->addLayout(zoom);
    rbScaleAlways_ = Radio(QStringLiteral("Glyph Scaled Al&ways"), "rbScaleAlways", scale);
    rbScaleIfNecessary_ = Radio(QStringLiteral("Gl&yph Scaled if necessary"), "rbScaleIfNecessary", scale);
    sl->addWidget(rbScaleAlways_);
    sl->addWidget(rbScaleIfNecessary_);
    Exclusive(this, {rbScaleAlways_, rbScaleIfNecessary_});
    rbScaleIfNecessary_->setChecked(true);
    options->addWidget(scale);

    auto* page = new QGroupBox(QStringLiteral("Page"), column);
    auto* pl = GroupLayout(page);
    auto* orientation = new QHBoxLayout;
    rbPortrait_ = Radio(QStringLiteral("Por&trait"), "rbPortrait", page);
    rbLandscape_ = Radio(QStringLiteral("Lan&dscape"), "rbLandscape", page);
    orientation->addWidget(rbPortrait_);
    orientation->addWidget(rbLandscape_);
    pl->addLayout(orientation);
    btnPrinter_ = Button(QStringLiteral("Print&er..."), "btnPrinter", page);
    pl->addWidget(btnPrinter_);
    Exclusive(this, {rbPortrait_, rbLandscape_});
    rbPortrait_->setChecked(true);
    options->addWidget(page);

    options->addStretch();
    auto* buttons = new QHBoxLayout;
    btnPrint_ = Button(QStringLiteral("P&rint"), "btnPrint", column);
    btnClose_ = Button(QStringLiteral("Close"), "btnClose", column);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);
    options->addLayout(buttons);
    // Alt+letter: 22 letters serve the 27 controls. The layer choices after "All in a Page" are
    // reached from it with the arrow keys, and Escape is Close. Tab goes down the column.
    QWidget* order[] = {preview_,     rbAllChars_, rbRGBInMap_,   rbRGBOnly_,   cbCharInfo_, cbFileName_,
                        cbHeader_,    edHeader_,   cbFooter_,     edFooter_,    rbFlat_,     rbKeyboard_,
                        rbAllLayers_, rbPlain_,    rbShift_,      rbAlt_,       rbShiftAlt_, cbCustom_,
                        btnLoadMap_,  rbChess_,    rbSolid_,      btnColors_,   cbZoom_,     rbScaleAlways_,
                        rbScaleIfNecessary_, rbPortrait_, rbLandscape_, btnPrinter_, btnPrint_, btnClose_};
    // setTabOrder links one pair at a time, so the chain is built from neighbours in the array:
    // preview to first radio button, then that button to the next, down to Close.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // 178 pixels hold the texts in the original's small font; larger desktop fonts widen it.
    column->setFixedWidth(std::max(kOptionColumnWidth, column->sizeHint().width()));
    return column->width();
}

// Connects each control to the least work its change needs: enabling and layout for most options,
// layout alone for the texts and the zoom, and a keyboard rebuild first where the key map is
// involved.
void TfmPrintStuff::WireControls()
{
    auto changed = [this] {
        UpdateEnabling();
        Recompute();
    };
    for (QRadioButton* r : {rbAllChars_, rbRGBInMap_, rbRGBOnly_, rbFlat_, rbKeyboard_, rbAllLayers_, rbPlain_,
                            rbShift_, rbAlt_, rbShiftAlt_, rbChess_, rbSolid_, rbScaleAlways_, rbScaleIfNecessary_})
        connect(r, &QRadioButton::toggled, this, [changed](bool on) {
            // Switching a radio button emits toggled twice in its group, once for the button going
            // off and once for the one going on. Acting only on the latter lays the page out once
            // per click.
            if (on)
                changed();
        });
    for (QCheckBox* c : {cbCharInfo_, cbFileName_, cbHeader_, cbFooter_})
        connect(c, &QCheckBox::toggled, this, changed);
    // Each typed character lays the page out again, but enabling does not depend on the text and
    // is left alone.
    for (QLineEdit* e : {edHeader_, edFooter_})
        connect(e, &QLineEdit::textChanged, this, [this] { Recompute(); });
    connect(cbCustom_, &QCheckBox::toggled, this, [this] {
        // The rebuild has to come first: Recompute plans the sheet from the keyboard as it stands
        // at that moment.
        RebuildKeyboard();
        UpdateEnabling();
        Recompute();
    });
    connect(btnLoadMap_, &QPushButton::clicked, this, [this] {
        // False means that the user cancelled, so the map is unchanged and the preview needs no
        // work.
        if (!LoadKeyboardMap(this))
            return;
        // Also after a failed load: the keyboard shows whatever map is now in force.
        RebuildKeyboard();
        Recompute();
    });
    connect(btnColors_, &QPushButton::clicked, this, [this] { ChooseColour(); });
    connect(cbZoom_, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(rbPortrait_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetOrientation(false);
    });
    connect(rbLandscape_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetOrientation(true);
    });
    connect(btnPrinter_, &QPushButton::clicked, this, [this] { SetupPrinter(); });
    connect(btnPrint_, &QPushButton::clicked, this, [this] { Print(); });
    // Goes through reject and so through done, which stores the settings.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the preview's signal for a finished resize, because the fitted zooms depend on the
    // room in the view.
    connect(preview_, &TSheetPreview::resizeFinished, this, [this] { Recompute(); });
}

// Brings the controls into a consistent state: the keyboard format forces All Characters and locks
// the two RGB choices, while the flat format locks the layer choices. It does not lay the page
// out; its callers do that where needed.
void TfmPrintStuff::UpdateEnabling()
{
    const bool keyboard = rbKeyboard_->isChecked();
    // A keyboard sheet shows every character its keys produce.
    if (keyboard && !rbAllChars_->isChecked()) {
        // Unblocked, the toggled signal would run the changed handler inside this call and lay the
        // page out an extra time. The button group still clears the previous choice, since it does
        // that without signals.
        const QSignalBlocker block(rbAllChars_);
        rbAllChars_->setChecked(true);
    }
    rbRGBInMap_->setEnabled(!keyboard);
    rbRGBOnly_->setEnabled(!keyboard);
    for (QRadioButton* r : {rbAllLayers_, rbPlain_, rbShift_, rbAlt_, rbShiftAlt_})
        r->setEnabled(keyboard);
    // Load Map depends on Custom alone, so it stays available in the flat format too.
    btnLoadMap_->setEnabled(cbCustom_->isChecked());
    edHeader_->setEnabled(cbHeader_->isChecked());
    edFooter_->setEnabled(cbFooter_->isChecked());
}

// Reads the controls afresh on each call, so the preview and the printout are built from the same
// source. Disabled controls are read as well: a layer chosen earlier is still reported in the flat
// format.
TSheetOptions TfmPrintStuff::Options() const
{
    TSheetOptions o;
    o.Layout = rbKeyboard_->isChecked() ? TSheetLayout::Keyboard : TSheetLayout::Flat;
    // The last branch is the fallback, so All results when neither RGB button is checked. The
    // layer choice below works the same way.
    o.Content = rbRGBOnly_->isChecked()    ? TSheetContent::RGBOnly
                : rbRGBInMap_->isChecked() ? TSheetContent::RGBMap
                                           : TSheetContent::All;
    o.Layer = rbPlain_->isChecked()      ? TSheetLayer::Plain
              : rbShift_->isChecked()    ? TSheetLayer::Shift
              : rbAlt_->isChecked()      ? TSheetLayer::Alt
              : rbShiftAlt_->isChecked() ? TSheetLayer::ShiftAlt
                                         : TSheetLayer::All;
    o.CharInfo = cbCharInfo_->isChecked();
    o.FileName = cbFileName_->isChecked();
    o.Header = cbHeader_->isChecked();
    // The text is passed on even when its check box is off; the Header flag tells the two cases
    // apart. The footer is handled alike.
    o.HeaderText = edHeader_->text();
    o.Footer = cbFooter_->isChecked();
    o.FooterText = edFooter_->text();
    o.Chess = rbChess_->isChecked();
    o.BoxColour = boxColour_;
    o.ScaleAlways = rbScaleAlways_->isChecked();
    return o;
}

QImage TfmPrintStuff::PreviewPage() const { return preview_->Page(); }

void TfmPrintStuff::SetBoxColour(uint32_t rgb)
{
    // Keeps the 24 colour bits and drops an alpha byte: 0xFF336699 is stored as 0x336699.
    boxColour_ = rgb & 0xFFFFFF;
    UpdateSwatch();
    Recompute();
}

void TfmPrintStuff::UpdateSwatch()
{
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(boxColour_));
    swatch_->setPalette(pal);
}

// Passes the swap map only while Custom is checked and null otherwise. The keyboard is not owned
// by the dialog, so its keys stay as built here until the next rebuild.
void TfmPrintStuff::RebuildKeyboard() { Keyboard().BuildKeys(cbCustom_->isChecked() ? &KeySwapMap() : nullptr); }

// The single path to a new preview: measure the printer page, find the scale, plan the sheet,
// render it and show it. Every step reads current state, so callers only have to make their change
// first.
void TfmPrintStuff::Recompute()
{
    if (!shownOnce_)
        return; // the first layout comes when the dialog is shown
    // Counts the layouts actually made; calls before the first showing return above and are not
    // counted.
    ++recomputes_;
    // Taken before the page is replaced and given back at the end. It is a fraction rather than
    // pixels, so it still fits when the new page has another size.
    const QPointF scroll = preview_->ScrollFraction();
    const TSheetMetrics metrics = PrinterMetrics(SharedPrinter(), ScreenDpiY(this));
    // A combo box without a selection reports -1, which is raised to 0, the first entry.
    const auto zoom = static_cast<TSheetZoom>(std::max(0, cbZoom_->currentIndex()));
    QSize room = preview_->PageRoom();
    scale_ = PreviewScale(zoom, room.width(), room.height(), metrics);
    // A page fitted to one side may overflow the other: leave room for that side's scroll bar.
    const QSize page(RoundHalfEven(metrics.PageWidth * scale_.Zoom), RoundHalfEven(metrics.PageHeight * scale_.Zoom));
    // Only the two fitting modes need a second pass. If To Page Width gives a page of 500 by 707
    // in a room of 500 by 600, 707 exceeds 600, so the room is measured again for that page and
    // the scale is worked out anew from it. The percentage zooms keep the first scale.
    if ((zoom == TSheetZoom::PageWidth && page.height() > room.height()) ||
        (zoom == TSheetZoom::PageHeight && page.width() > room.width())) {
        room = preview_->PageRoom(page);
        scale_ = PreviewScale(zoom, room.width(), room.height(), metrics);
    }
    const TSheetOptions options = Options();
    // Plan and scale are kept as members, so Plan() and Scale() describe the page that is on view.
    plan_ = PlanSheet(font_, Keyboard(), options, metrics, scale_);
    TSheetSource source;
    source.Font = font_;
    source.Palette = palette_;
    source.Title = title_;
    preview_->SetPage(RenderSheetImage(source, options, plan_));
    preview_->SetScrollFraction(scroll);
}

// Chooses the target, prints with the dialog disabled, and afterwards brings the orientation
// buttons and the preview back in line with the printer.
void TfmPrintStuff::Print()
{
    // Refuses a second start while a sheet is still being printed.
    if (printing_)
        return;
    QPrinter& printer = SharedPrinter();
    if (!ChoosePrintTarget(printer, this, title_)) {
        // The chooser works on the shared printer itself, so the controls and the preview are
        // refreshed even when the user does not go on to print.
        ShowPrinterOrientation();
        Recompute();
        return;
    }
    printing_ = true;
    setEnabled(false);
    // The message is only stored in the handler and shown later, when the wait cursor object is
    // gone and the dialog is enabled again.
    QString failure;
    try {
        TWaitCursor wait;
        TSheetSource source;
        source.Font = font_;
        source.Palette = palette_;
        source.Title = title_;
        // The preview's plan_ and scale_ are not used here, because they are fitted to the screen;
        // PrintSheet plans again at print scale from the same options and keyboard.
        PrintSheet(printer, source, Options(), Keyboard(), ScreenDpiY(this));
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    setEnabled(true);
    printing_ = false;
    if (!failure.isEmpty())
        QMessageBox::critical(this, QApplication::applicationDisplayName(), failure);
    ShowPrinterOrientation();
    Recompute();
}

void TfmPrintStuff::ChooseColour()
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(boxColour_), this, QStringLiteral("Color"));
    // The colour dialog returns an invalid colour when it is cancelled, and the old colour then
    // stays.
    if (chosen.isValid())
        SetBoxColour(chosen.rgb() & 0xFFFFFF);
}

void TfmPrintStuff::SetupPrinter()
{
    // The result is ignored: the refresh below is done after a cancel as well and then simply
    // shows the printer as it is.
    RunPrinterSetup(this);
    ShowPrinterOrientation();
    Recompute();
}

void TfmPrintStuff::SetOrientation(bool landscape)
{
    // The orientation is stored in the shared printer, not in the dialog, so Recompute picks it up
    // through PrinterMetrics and it still holds when the dialog is next opened in this run.
    SharedPrinter().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    Recompute();
}

void TfmPrintStuff::ShowPrinterOrientation()
{
    const bool landscape = SharedPrinter().pageLayout().orientation() == QPageLayout::Landscape;
    // With the signals blocked, showing the orientation does not call SetOrientation, which would
    // write it back and lay the page out once more. Callers run Recompute themselves if they need
    // it.
    const QSignalBlocker a(rbPortrait_), b(rbLandscape_);
    (landscape ? rbLandscape_ : rbPortrait_)->setChecked(true);
}

void TfmPrintStuff::ReadSettings()
{
    using K = TPrintSheetKeys;
    const TSettingsSection settings(K::Section);
    // Runs before WireControls, so checking the box does not rebuild the keyboard; showEvent does
    // that from the box's state.
    cbCustom_->setChecked(settings.Get(K::UseCustomKeyboard));
    RestoreWindowPlacement(*this, settings);
}

void TfmPrintStuff::WriteSettings()
{
    using K = TPrintSheetKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::UseCustomKeyboard, cbCustom_->isChecked());
    SaveWindowPlacement(*this, settings);
}

void TfmPrintStuff::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    // Has to be set before the queued Recompute runs, because that returns at once while the flag
    // is false. It also keeps later shows from repeating the first setup.
    shownOnce_ = true;
    // The keyboard may still hold the keys of an earlier dialog, so it is built from this dialog's
    // Custom box before the first layout.
    RebuildKeyboard();
    // After the window has its final size, so that the page fits the view.
    QMetaObject::invokeMethod(this, [this] { Recompute(); }, Qt::QueuedConnection);
}

// accept, reject, Escape and closing the window all end in done, so one override stores the
// settings for each way out. They are written before the base class hides the window.
void TfmPrintStuff::done(int result)
{
    WriteSettings();
    QDialog::done(result);
}

} // namespace gs::gui
