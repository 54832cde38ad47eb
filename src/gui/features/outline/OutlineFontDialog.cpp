/*
 * Runs the dialog that draws the characters of an outline font into a new machine font or into the
 * font of an open editor. Most changes to the controls start a timer whose timeout redraws the
 * preview; the preview and Apply get their input from the same three methods, OpenFace, Map and
 * Style. The family and style boxes are indexes into families_, so box and list must change
 * together. A font file is read on a worker thread and joins families_ when the read has ended.
 * Settings are loaded in the constructor and saved however the dialog closes.
 */
#include "features/outline/OutlineFontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QEventLoop>
#include <QScrollArea>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "base/Exceptions.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "features/outline/OutlineFontKeys.h"
#include "features/outline/TextLineView.h"
#include "fonts/MachineFont.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"
#include "shell/AppSettings.h"

#include "shell/WaitCursor.h"
#include "widgets/LogoImage.h"

namespace gs::gui {

// What a worker thread read of a face file.
struct TfmOutlineFont::TFaceFileRead {
    // Which read this is, counted by faceFileReads_; FaceFileRead drops a result whose number is
    // no longer the latest.
    int Serial = 0;
    QString File;
    int FaceIndex = 0, NamedInstance = 0;
    std::vector<TFaceListing> Faces;
    // Empty when the read went well. Errors travel as text because the exception must not leave
    // the worker thread.
    QString Error;
};

namespace {

// Converts between QColor and the plain 0xRRGGBB of the outline style: alpha is dropped on the way
// out and set to opaque on the way back, so 0xFF8000 returns as 0xFFFF8000.
uint32_t Rgb(const QColor& c) { return uint32_t(c.rgb()) & 0xFFFFFF; }
QColor FromRgb(uint32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// A label whose Alt+letter goes to the control it names.
QLabel* Buddy(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QSpinBox* Spin(QWidget* parent, const QString& name, int lo, int hi, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range must be set before the value: a new spin box ends at 99, and the font number's
    // 1000 would be cut to that.
    spin->setRange(lo, hi);
    spin->setValue(value);
    return spin;
}

} // namespace

// The order matters: the families must be there before LoadSettings looks for the stored face, and
// the controls before either of them.
TfmOutlineFont::TfmOutlineFont(TfmFontEditor* editor, QWidget* parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("fmOutlineFont"));
    setWindowTitle(QStringLiteral("New Font from Outline Font"));
    previewTimer_.setSingleShot(true);
    // A single shot with no delay fires once control is back in the event loop, so a burst of
    // changes leads to one preview.
    previewTimer_.setInterval(0);
    connect(&previewTimer_, &QTimer::timeout, this, &TfmOutlineFont::UpdatePreview);
    BuildControls();
    FillFamilies();
    LoadSettings();
    UpdateEdgeControls();
    SchedulePreview();
}

TfmOutlineFont::~TfmOutlineFont() = default;

// The button keeps the pointer and reads and writes the colour through it at each click, so the
// colour must outlive the button; the callers pass members of the dialog.
QPushButton* TfmOutlineFont::ColorButton(const QString& name, QColor* color)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setFixedWidth(56);
    ShowColor(button, *color);
    connect(button, &QPushButton::clicked, this, [this, button, color] {
        const QColor chosen = QColorDialog::getColor(*color, this);
        if (!chosen.isValid())
            return;
        *color = chosen;
        ShowColor(button, chosen);
        SchedulePreview();
    });
    return button;
}

void TfmOutlineFont::ShowColor(QPushButton* button, const QColor& color)
{
    QPixmap swatch(32, 12);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    button->setToolTip(color.name());
}

// Creates the controls with their first values and connects the signals last, so no slot runs
// while some of the controls it reads are still missing.
void TfmOutlineFont::BuildControls()
{
    auto* top = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    newFont_ = new QRadioButton(QStringLiteral("&New font"), this);
    newFont_->setObjectName(QStringLiteral("rbNewFont"));
    replace_ = new QRadioButton(QStringLiteral("&Replace characters of this font"), this);
    replace_->setObjectName(QStringLiteral("rbReplace"));
    newFont_->setChecked(true);
    // Replacing needs a font to replace, so without an editor the choice is greyed out and
    // SetReplaceMode falls back to a new font.
    replace_->setEnabled(editor_ != nullptr);
    modes->addWidget(newFont_);
    modes->addWidget(replace_);
    modes->addStretch();
    top->addLayout(modes);

    auto* faceBox = new QGroupBox(QStringLiteral("Outline font"), this);
    auto* faceGrid = new QGridLayout(faceBox);
    family_ = new QComboBox(faceBox);
    family_->setObjectName(QStringLiteral("cbFamily"));
    family_->setMinimumContentsLength(24);
    family_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), faceBox);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    style_ = new QComboBox(faceBox);
    style_->setObjectName(QStringLiteral("cbStyle"));
    size_ = Spin(faceBox, QStringLiteral("seSize"), 4, TOutlineFontKeys::Size.Max, 48);
    size_->setSuffix(QStringLiteral(" px"));
    number_ = Spin(faceBox, QStringLiteral("seNumber"), 0, 9999, 1000);
    hinting_ = new QComboBox(faceBox);
    hinting_->setObjectName(QStringLiteral("cbHinting"));
    // The order of the items is the order of TOutlineHinting, because Style casts the index to
    // that type.
    hinting_->addItems({QStringLiteral("None"), QStringLiteral("Light"), QStringLiteral("Full")});
    hinting_->setCurrentIndex(ohLight);
    clipToAdvance_ = new QCheckBox(QStringLiteral("Clip to ad&vance"), faceBox);
    clipToAdvance_->setObjectName(QStringLiteral("cbClipToAdvance"));
    clipToAdvance_->setToolTip(QStringLiteral("Keep every picture one advance wide: the face's spacing exactly, "
                                              "ink beyond the advance cut"));
    mapFile_ = new QLineEdit(faceBox);
    mapFile_->setObjectName(QStringLiteral("edMapFile"));
    mapFile_->setPlaceholderText(QStringLiteral("32-126 and 160-191 as Latin-1"));
    auto* browseMap = new QPushButton(QStringLiteral("Bro&wse..."), faceBox);
    browseMap->setObjectName(QStringLiteral("btnBrowseMap"));
    faceGrid->addWidget(Buddy(QStringLiteral("&Family:"), family_, faceBox), 0, 0);
    faceGrid->addWidget(family_, 0, 1, 1, 3);
    faceGrid->addWidget(browse, 0, 4);
    faceGrid->addWidget(Buddy(QStringLiteral("&Style:"), style_, faceBox), 1, 0);
    faceGrid->addWidget(style_, 1, 1, 1, 3);
    faceGrid->addWidget(Buddy(QStringLiteral("Si&ze:"), size_, faceBox), 2, 0);
    faceGrid->addWidget(size_, 2, 1);
    faceGrid->addWidget(Buddy(QStringLiteral("Font n&umber:"), number_, faceBox), 2, 2);
    faceGrid->addWidget(number_, 2, 3);
    faceGrid->addWidget(Buddy(QStringLiteral("&Hinting:"), hinting_, faceBox), 3, 0);
    faceGrid->addWidget(hinting_, 3, 1);
    faceGrid->addWidget(clipToAdvance_, 3, 2, 1, 2);
    faceGrid->addWidget(Buddy(QStringLiteral("&Map file:"), mapFile_, faceBox), 4, 0);
    faceGrid->addWidget(mapFile_, 4, 1, 1, 3);
    faceGrid->addWidget(browseMap, 4, 4);
    faceGrid->setColumnStretch(1, 1);
    faceGrid->setColumnStretch(3, 1);
    top->addWidget(faceBox);

    auto* lookBox = new QGroupBox(QStringLiteral("Fill and edge"), this);
    auto* look = new QGridLayout(lookBox);
    colorButton_ = ColorButton(QStringLiteral("btnColor"), &color_);
    gradient_ = new QCheckBox(QStringLiteral("&Gradient to"), lookBox);
    gradient_->setObjectName(QStringLiteral("cbGradient"));
    gradientButton_ = ColorButton(QStringLiteral("btnGradientColor"), &gradientColor_);
    edge_ = new QComboBox(lookBox);
    edge_->setObjectName(QStringLiteral("cbEdge"));
    // One item per edge type from 0 to oeCombined, so the index is the edge type itself.
    for (int i = 0; i <= oeCombined; ++i)
        edge_->addItem(QString::fromLatin1(EdgeTypeName(i)));
    edgeColorButton_ = ColorButton(QStringLiteral("btnEdgeColor"), &edgeColor_);
    shadowColorButton_ = ColorButton(QStringLiteral("btnShadowColor"), &shadowColor_);
    edgeSize_ = Spin(lookBox, QStringLiteral("seEdgeSize"), 0, 64, 2);
    shadowX_ = Spin(lookBox, QStringLiteral("seShadowX"), -64, 64, 3);
    shadowY_ = Spin(lookBox, QStringLiteral("seShadowY"), -64, 64, 3);
    softness_ = Spin(lookBox, QStringLiteral("seSoftness"), 0, 32, 0);
    look->addWidget(Buddy(QStringLiteral("F&ill:"), colorButton_, lookBox), 0, 0);
    look->addWidget(colorButton_, 0, 1);
    look->addWidget(gradient_, 0, 2);
    look->addWidget(gradientButton_, 0, 3);
    look->addWidget(Buddy(QStringLiteral("&Edge:"), edge_, lookBox), 1, 0);
    look->addWidget(edge_, 1, 1);
    look->addWidget(Buddy(QStringLiteral("Edge co&lour:"), edgeColorButton_, lookBox), 1, 2);
    look->addWidget(edgeColorButton_, 1, 3);
    look->addWidget(Buddy(QStringLiteral("Sh&adow colour:"), shadowColorButton_, lookBox), 1, 4);
    look->addWidget(shadowColorButton_, 1, 5);
    look->addWidget(Buddy(QStringLiteral("Bor&der:"), edgeSize_, lookBox), 2, 0);
    look->addWidget(edgeSize_, 2, 1);
    look->addWidget(Buddy(QStringLiteral("Offset &x, y:"), shadowX_, lookBox), 2, 2);
    auto* offsets = new QHBoxLayout;
    offsets->addWidget(shadowX_);
    offsets->addWidget(shadowY_);
    look->addLayout(offsets, 2, 3);
    look->addWidget(Buddy(QStringLiteral("Sof&tness:"), softness_, lookBox), 2, 4);
    look->addWidget(softness_, 2, 5);
    look->setColumnStretch(6, 1);
    top->addWidget(lookBox);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview"), this);
    auto* pv = new QVBoxLayout(previewBox);
    auto* sampleRow = new QHBoxLayout;
    sample_ = new QLineEdit(TOutlineFontKeys::Sample.Default, previewBox);
    sample_->setObjectName(QStringLiteral("edSample"));
    background_ = new QComboBox(previewBox);
    background_->setObjectName(QStringLiteral("cbBackground"));
    // UpdatePreview casts the index to TPreviewBackground, so the order must stay the same as in
    // that type.
    background_->addItems({QStringLiteral("Chessboard"), QStringLiteral("Black"), QStringLiteral("White")});
    sampleRow->addWidget(Buddy(QStringLiteral("Sam&ple:"), sample_, previewBox));
    sampleRow->addWidget(sample_, 1);
    sampleRow->addWidget(background_);
    pv->addLayout(sampleRow);
    preview_ = new TTextLineView(previewBox);
    auto* scroll = new QScrollArea(previewBox);
    scroll->setObjectName(QStringLiteral("sbPreview"));
    scroll->setWidget(preview_);
    // The scroll area leaves the size of the view alone; UpdatePreview sets it with adjustSize
    // after each new line.
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(140);
    pv->addWidget(scroll, 1);
    message_ = new QLabel(previewBox);
    message_->setObjectName(QStringLiteral("lbMessage"));
    message_->setWordWrap(true);
    pv->addWidget(message_);
    top->addWidget(previewBox, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    top->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    // Tab in screen order: row by row, left to right.
    QWidget* order[] = {newFont_,   replace_,        family_,           browse,         style_,     size_,
                        number_,    hinting_,        clipToAdvance_,    mapFile_,       browseMap,  colorButton_, gradient_,
                        gradientButton_, edge_,      edgeColorButton_,  shadowColorButton_, edgeSize_, shadowX_,
                        shadowY_,   softness_,       sample_,           background_,    scroll,
                        buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel)};
    // Chains neighbours: with controls A, B and C the pairs are A to B and B to C.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Goes to the dialog's own accept, which closes the window only if Apply has succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmOutlineFont::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfmOutlineFont::reject);

    connect(family_, &QComboBox::currentIndexChanged, this, &TfmOutlineFont::FamilyChanged);
    connect(browse, &QPushButton::clicked, this, &TfmOutlineFont::Browse);
    connect(browseMap, &QPushButton::clicked, this, &TfmOutlineFont::BrowseMap);
    for (QComboBox* combo : {style_, edge_, hinting_, background_})
        connect(combo, &QComboBox::currentIndexChanged, this, &TfmOutlineFont::SchedulePreview);
    // The font number is left out, since the preview does not depend on it.
    for (QSpinBox* spin : {size_, edgeSize_, shadowX_, shadowY_, softness_})
        connect(spin, &QSpinBox::valueChanged, this, &TfmOutlineFont::SchedulePreview);
    for (QLineEdit* edit : {mapFile_, sample_})
        connect(edit, &QLineEdit::textChanged, this, &TfmOutlineFont::SchedulePreview);
    connect(gradient_, &QCheckBox::toggled, this, &TfmOutlineFont::SchedulePreview);
    connect(clipToAdvance_, &QCheckBox::toggled, this, &TfmOutlineFont::SchedulePreview);
    // Connected after SchedulePreview but still in effect first: the preview waits for the timer,
    // while the size limit is set at once.
    connect(style_, &QComboBox::currentIndexChanged, this, &TfmOutlineFont::LimitSize);
    connect(edge_, &QComboBox::currentIndexChanged, this, &TfmOutlineFont::UpdateEdgeControls);
    connect(gradient_, &QCheckBox::toggled, this, &TfmOutlineFont::UpdateEdgeControls);
    connect(replace_, &QRadioButton::toggled, this, &TfmOutlineFont::UpdateEdgeControls);
}

// Groups the installed faces by family and fills the family box in the same order, which
// CurrentFace depends on.
void TfmOutlineFont::FillFamilies()
{
    families_.clear();
    for (const TInstalledFace& face : InstalledFaces()) {
        // Comparing with the last family alone is enough because the list arrives sorted: A/Bold,
        // A/Book, B/Book gives A with two faces and B with one.
        if (families_.empty() || families_.back().Name != face.Family)
            families_.push_back({face.Family, {}});
        families_.back().Faces.push_back(face);
    }
    // Filling the box would otherwise call FamilyChanged on the way; it is called once at the end.
    const QSignalBlocker block(family_);
    family_->clear();
    for (const TFamily& f : families_)
        family_->addItem(f.Name);
    FamilyChanged();
}

// Refills the style box from the current family, in the order of its faces, and selects an upright
// standard style if there is one.
void TfmOutlineFont::FamilyChanged()
{
    const QSignalBlocker block(style_);
    style_->clear();
    const int i = family_->currentIndex();
    if (i >= 0 && i < int(families_.size())) {
        int regular = 0;
        for (const TInstalledFace& face : families_[size_t(i)].Faces) {
            // count() is the index the item is about to get. For "Bold", "Book", "Oblique" it is 1
            // when "Book" is met, so index 1 is chosen. With several matches the last one wins,
            // with none the first style stays selected.
            if (face.Style.compare(QStringLiteral("Regular"), Qt::CaseInsensitive) == 0 ||
                face.Style.compare(QStringLiteral("Book"), Qt::CaseInsensitive) == 0)
                regular = style_->count();
            style_->addItem(!face.Label.isEmpty() ? face.Label
                            : face.Style.isEmpty() ? QStringLiteral("(face %1)").arg(face.FaceIndex)
                                                   : face.Style);
        }
        style_->setCurrentIndex(regular);
    }
    // The blocker still holds the style box's signals back, so what they would have started is
    // called by hand.
    LimitSize();
    SchedulePreview();
}

// Starts reading a font file and returns at once; the result comes later through FaceFileRead,
// which also emits faceFileRead. faceIndex and namedInstance name the face to select then.
void TfmOutlineFont::LoadFaceFile(const QString& file, int faceIndex, int namedInstance)
{
    auto read = std::make_shared<TFaceFileRead>();
    // Starting a new read makes the earlier ones out of date; they run to their end, but their
    // results are dropped.
    read->Serial = ++faceFileReads_;
    read->File = file;
    read->FaceIndex = faceIndex;
    read->NamedInstance = namedInstance;
    // Remembered until the read ends, so that SaveSettings can store this file if the dialog is
    // closed in the meantime.
    pendingFile_ = file;
    pendingIndex_ = faceIndex;
    pendingInstance_ = namedInstance;
    message_->setText(QStringLiteral("Reading %1...").arg(file));
    // A collection of large faces takes seconds to read and open member by member: off the
    // window's thread. The worker shares only `read`; it may outlive the dialog.
    QThread* worker = QThread::create([read] {
        // An exception that left the thread function would end the program, so it is turned into
        // text here.
        try {
            const std::string path = read->File.toStdString();
            read->Faces = TOutlineFace::List(ReadBoundedFile(path, kMaxFaceFileBytes, "Cannot read the font file"), path);
        } catch (const std::exception& e) {
            read->Error = QString::fromStdString(e.what());
        }
    });
    // The thread has no parent and deletes itself once finished, whether or not the dialog still
    // exists.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With the dialog as context the slot runs on the window's thread, and the connection goes
    // away with the dialog, so a late result finds no dead object.
    connect(worker, &QThread::finished, this, [this, read] { FaceFileRead(*read); });
    worker->start();
}

// The waiting form of LoadFaceFile: it runs a local event loop until faceFileRead reports the
// outcome and returns that. The window goes on handling events meanwhile.
bool TfmOutlineFont::UseFaceFile(const QString& file, int faceIndex, int namedInstance)
{
    QEventLoop loop;
    bool ok = false;
    const auto connection = connect(this, &TfmOutlineFont::faceFileRead, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    LoadFaceFile(file, faceIndex, namedInstance);
    // The result cannot slip past before the loop runs: the worker's finished signal is queued to
    // this thread and delivered by the loop itself.
    loop.exec();
    disconnect(connection);
    return ok;
}

// Takes the outcome of a read on the window's thread: puts the file's faces in front as a family
// of their own, selects the face asked for, and reports success or failure.
void TfmOutlineFont::FaceFileRead(const TFaceFileRead& read)
{
    // If file 2 is chosen while file 1 is being read, result 1 arrives with the counter at 2 and
    // is ignored without a signal.
    if (read.Serial != faceFileReads_)
        return; // a later file was chosen meanwhile
    // Cleared on failure too, so SaveSettings then stores the face still selected and not the file
    // that could not be used.
    pendingFile_.clear();
    if (!read.Error.isEmpty() || read.Faces.empty()) {
        message_->setText(read.Error.isEmpty() ? QStringLiteral("%1: the file holds no face").arg(read.File) : read.Error);
        emit faceFileRead(false);
        return;
    }
    message_->clear();
    TFamily family;
    const bool collection = read.Faces.size() > 1;
    family.Name = QStringLiteral("%1 (%2)").arg(QString::fromStdString(read.Faces.front().Family),
                                                QFileInfo(read.File).fileName());
    for (const TFaceListing& member : read.Faces) {
        const QString familyName = QString::fromStdString(member.Family);
        auto add = [&](const QString& style, int instance) {
            // A collection's members are told apart by their own names and index.
            const QString label = collection ? QStringLiteral("%1 \u00B7 %2")
                                                   .arg((familyName + QLatin1Char(' ') + style).trimmed())
                                                   .arg(member.Index)
                                             : QString();
            family.Faces.push_back({familyName, style, read.File, member.Index, instance, label});
        };
        // The member itself comes first, as instance 0, so that the check below can find its style
        // among those already added. A member "Regular" with the instances "Regular" and "Bold"
        // ends up as two faces, Regular and Bold.
        add(QString::fromStdString(member.Style), 0);
        for (const auto& instance : member.Instances) {
            const QString style = QString::fromStdString(instance.Name);
            // FreeType can list the default instance once more among the named ones (with its
            // name, or none).
            const bool listed = style.isEmpty() || std::any_of(family.Faces.begin(), family.Faces.end(), [&](const TInstalledFace& f) {
                                    return f.FaceIndex == member.Index && f.Style == style;
                                });
            if (!listed)
                add(style, instance.Index);
        }
    }
    // List and box both get the family at position 0, with signals off in between; otherwise
    // CurrentFace could pair an index of one with another state of the other.
    families_.insert(families_.begin(), family);
    {
        const QSignalBlocker block(family_);
        family_->insertItem(0, family.Name);
        family_->setCurrentIndex(0);
    }
    FamilyChanged();
    // Done after FamilyChanged, which has filled the style box. If no face matches the index and
    // instance asked for, the style chosen there stays.
    for (int i = 0; i < int(family.Faces.size()); ++i)
        if (family.Faces[size_t(i)].FaceIndex == read.FaceIndex &&
            family.Faces[size_t(i)].NamedInstance == read.NamedInstance)
            style_->setCurrentIndex(i);
    emit faceFileRead(true);
}

QStringList TfmOutlineFont::StyleTexts() const
{
    QStringList texts;
    for (int i = 0; i < style_->count(); ++i)
        texts << style_->itemText(i);
    return texts;
}

// The size box allows what fits the chosen face (the command line's own limit).
void TfmOutlineFont::LimitSize()
{
    int limit = TOutlineFontKeys::Size.Max;
    // If the face cannot be opened the general maximum stays; the error itself is shown by
    // UpdatePreview, which opens the same face.
    try {
        limit = OpenFace().MaxPixelSize();
    } catch (const std::exception&) {
    }
    // Never below 4, the minimum of the box, which Qt would otherwise lower along with the
    // maximum. A size above the new maximum is cut to it.
    size_->setMaximum(std::max(limit, 4));
}

// Names must match exactly. If the family exists without the style, the family stays selected with
// its default style, yet the result is false.
bool TfmOutlineFont::SelectFace(const QString& family, const QString& style)
{
    for (int i = 0; i < int(families_.size()); ++i) {
        if (families_[size_t(i)].Name != family)
            continue;
        family_->setCurrentIndex(i);
        const auto& faces = families_[size_t(i)].Faces;
        for (int j = 0; j < int(faces.size()); ++j)
            if (faces[size_t(j)].Style == style) {
                style_->setCurrentIndex(j);
                return true;
            }
    }
    return false;
}

// Null when either box has no valid selection. The pointer leads into families_, so it must not be
// kept across FillFamilies or FaceFileRead, which change that list.
const TInstalledFace* TfmOutlineFont::CurrentFace() const
{
    const int i = family_->currentIndex(), j = style_->currentIndex();
    if (i < 0 || i >= int(families_.size()) || j < 0 || j >= int(families_[size_t(i)].Faces.size()))
        return nullptr;
    return &families_[size_t(i)].Faces[size_t(j)];
}

// These three fall back to an empty name and zeros when no face is chosen, so SaveSettings can
// call them in that state.
QString TfmOutlineFont::FaceFile() const { return CurrentFace() ? CurrentFace()->File : QString(); }
int TfmOutlineFont::FaceIndex() const { return CurrentFace() ? CurrentFace()->FaceIndex : 0; }
int TfmOutlineFont::NamedInstance() const { return CurrentFace() ? CurrentFace()->NamedInstance : 0; }

// Keeps the last face open, so a change of colour or size does not read the file again. The
// reference is good until another face is opened. Throws when none is chosen or the file cannot be
// opened; callers need a handler.
TOutlineFace& TfmOutlineFont::OpenFace()
{
    const TInstalledFace* face = CurrentFace();
    if (!face)
        throw Exception("No outline font is chosen");
    const QString key = QStringLiteral("%1|%2|%3").arg(face->File).arg(face->FaceIndex).arg(face->NamedInstance);
    if (!face_ || key != faceKey_) {
        // Dropped before the new one is opened: if opening throws, face_ is empty and the next
        // call tries again instead of returning the former face.
        face_.reset();
        face_ = std::make_unique<TOutlineFace>(
            TOutlineFace::FromFile(face->File.toStdString(), face->FaceIndex, face->NamedInstance));
        faceKey_ = key;
    }
    return *face_;
}

// Starts from the default map and lays the map file over it. The file is read at each call, so an
// edited file takes effect with the next preview or with OK.
TCodeMap TfmOutlineFont::Map() const
{
    TCodeMap map = TCodeMap::Default();
    if (!mapFile_->text().trimmed().isEmpty())
        map.ApplyFile(mapFile_->text().trimmed().toStdString());
    return map;
}

// Collects the controls in one value, which the preview, Apply and SaveSettings share. Greyed-out
// controls are read as well.
TOutlineStyle TfmOutlineFont::Style() const
{
    TOutlineStyle s;
    s.PixelSize = size_->value();
    s.Color = Rgb(color_);
    s.Gradient = gradient_->isChecked();
    s.GradientColor = Rgb(gradientColor_);
    s.Edge = TOutlineEdge(edge_->currentIndex());
    s.EdgeColor = Rgb(edgeColor_);
    s.ShadowColor = Rgb(shadowColor_);
    s.EdgeSize = edgeSize_->value();
    s.ShadowX = shadowX_->value();
    s.ShadowY = shadowY_->value();
    s.Softness = softness_->value();
    s.Hinting = TOutlineHinting(hinting_->currentIndex());
    s.ClipToAdvance = clipToAdvance_->isChecked();
    return s;
}

// The reverse of Style. The size box cuts the size to the limit of the face selected at the time,
// so the face should be chosen first.
void TfmOutlineFont::SetStyle(const TOutlineStyle& s)
{
    size_->setValue(s.PixelSize);
    color_ = FromRgb(s.Color);
    gradient_->setChecked(s.Gradient);
    gradientColor_ = FromRgb(s.GradientColor);
    // Clamped because the value can come from stored settings; an index outside the list would
    // leave the box without a selection.
    edge_->setCurrentIndex(std::clamp(int(s.Edge), 0, int(oeCombined)));
    edgeColor_ = FromRgb(s.EdgeColor);
    shadowColor_ = FromRgb(s.ShadowColor);
    edgeSize_->setValue(s.EdgeSize);
    shadowX_->setValue(s.ShadowX);
    shadowY_->setValue(s.ShadowY);
    softness_->setValue(s.Softness);
    hinting_->setCurrentIndex(std::clamp(int(s.Hinting), 0, int(ohFull)));
    clipToAdvance_->setChecked(s.ClipToAdvance);
    // The colours are plain members that send no signal, so the swatches are redrawn and the
    // preview is scheduled by hand.
    ShowColor(colorButton_, color_);
    ShowColor(gradientButton_, gradientColor_);
    ShowColor(edgeColorButton_, edgeColor_);
    ShowColor(shadowColorButton_, shadowColor_);
    SchedulePreview();
}

int TfmOutlineFont::FontNumber() const { return number_->value(); }
bool TfmOutlineFont::ReplaceMode() const { return replace_->isChecked(); }
// The two radio buttons exclude each other, so checking one clears the other. Asking for replace
// without an editor selects "New font".
void TfmOutlineFont::SetReplaceMode(bool replace) { (replace && replace_->isEnabled() ? replace_ : newFont_)->setChecked(true); }
void TfmOutlineFont::SetMapFile(const QString& file) { mapFile_->setText(file); }
void TfmOutlineFont::SetSampleText(const QString& text) { sample_->setText(text); }
QString TfmOutlineFont::PreviewMessage() const { return message_->text(); }

// Enables the controls that the chosen edge type, the gradient and the mode use; the others keep
// their values and come back unchanged.
void TfmOutlineFont::UpdateEdgeControls()
{
    const int edge = edge_->currentIndex();
    edgeColorButton_->setEnabled(edge == oeBorder || edge == oeOffset || edge == oeCombined);
    shadowColorButton_->setEnabled(edge == oeShadow || edge == oeCombined);
    edgeSize_->setEnabled(edge == oeBorder || edge == oeCombined);
    // Relies on the order of the edge types: the offsets apply to oeShadow and the types after it.
    shadowX_->setEnabled(edge >= oeShadow);
    shadowY_->setEnabled(edge >= oeShadow);
    softness_->setEnabled(edge == oeShadow || edge == oeCombined);
    gradientButton_->setEnabled(gradient_->isChecked());
    number_->setEnabled(!replace_->isChecked());
}

// Opens in the folder of the current face. Cancel gives an empty name and changes nothing.
void TfmOutlineFont::Browse()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Outline Font"), QFileInfo(FaceFile()).absolutePath(),
        QStringLiteral("Outline fonts (*.ttf *.otf *.ttc *.otc *.pfb *.pfa *.woff *.woff2);;All files (*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty())
        LoadFaceFile(file);
}

void TfmOutlineFont::BrowseMap()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Character Map"), mapFile_->text(),
                                                      QStringLiteral("Map files (*.txt *.map);;All files (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty())
        mapFile_->setText(file);
}

// Starting a timer that is already running only restarts it, so many calls in one event still give
// a single UpdatePreview.
void TfmOutlineFont::SchedulePreview() { previewTimer_.start(); }

// Draws the sample text with the present choices. It runs while the user is typing, so errors go
// to the message label and not to a box.
void TfmOutlineFont::UpdatePreview()
{
    // A direct call makes a preview that is still waiting unnecessary.
    previewTimer_.stop();
    preview_->SetBackground(TPreviewBackground(background_->currentIndex()));
    try {
        TOutlineFace& face = OpenFace();
        const TCodeMap map = Map();
        TOutlineRenderer renderer(face, Style());
        // The line box of the font OK makes, so the preview shows its pictures as they will be.
        std::vector<uint32_t> characters;
        // The line is fitted to the whole map, not to the sample, so the height does not jump as
        // the sample text changes.
        for (int code : map.MappedCodes())
            characters.push_back(map.CharOf(code));
        renderer.FitLine(characters);
        std::vector<QImage> pictures;
        // Split into whole code points: a character above U+FFFF is one picture, not two surrogate
        // halves.
        for (const char32_t ch : sample_->text().toUcs4()) {
            TLogoInfo info;
            PixelBuffer pixels;
            // A character that is not in the map or cannot be drawn still adds an empty picture,
            // so the line has one entry for each character of the sample.
            if (map.CodeOf(uint32_t(ch)) >= 0 &&
                renderer.Render(uint32_t(ch), info, pixels).Status == TGlyphStatus::Rendered)
                pictures.push_back(LogoToImage(info, pixels.get()));
            else
                pictures.push_back(QImage());
        }
        preview_->SetLine(std::move(pictures), renderer.PictureHeight());
        preview_->adjustSize();
        QStringList missing;
        // Glyph index 0 is a font's "missing glyph". The whole map is checked, so codes that do
        // not occur in the sample are reported too.
        for (int code : map.MappedCodes())
            if (face.GlyphIndex(map.CharOf(code)) == 0)
                missing << QString::number(code);
        message_->setText(missing.isEmpty() ? QString()
                                            : QStringLiteral("Codes this face has no character for: %1")
                                                  .arg(missing.join(QStringLiteral(", "))));
    } catch (const std::exception& e) {
        preview_->SetLine({}, 0);
        preview_->adjustSize();
        message_->setText(QString::fromStdString(e.what()));
    }
}

// Does the work of OK. True means characters were made and the dialog may close; false means the
// reason has been shown and the dialog stays open for another try.
bool TfmOutlineFont::Apply()
{
    TWaitCursor wait;
    TOutlineFontResult result;
    try {
        TOutlineFace& face = OpenFace();
        const TCodeMap map = Map();
        const TOutlineStyle style = Style();
        if (ReplaceMode() && editor_) {
            TFontCodeSet codes;
            for (int code : map.MappedCodes())
                codes.set(size_t(code));
            // Rendered first: a face that makes no character leaves the font untouched.
            struct TMade {
                int Code;
                TLogoInfo Info;
                PixelBuffer Pixels;
            };
            std::vector<TMade> made;
            result = RenderOutlineCodes(face, style, map, {}, [&](int code, const TLogoInfo& info, const uint32_t* pixels) {
                // Each picture is copied, because it is put into the font only after the rendering
                // has ended.
                PixelBuffer copy = AllocPixels(info.PixelCount());
                std::copy(pixels, pixels + info.PixelCount(), copy.get());
                made.push_back({code, info, std::move(copy)});
            });
            // With no character made there is no Edit at all, so the document gets no empty
            // change.
            if (result.Chars > 0)
                editor_->Document()->Edit(QStringLiteral("Characters from Outline Font"), codes, [&](TMachineFont& font) {
                    // All pictures go in within one Edit. Mapped codes that gave no picture are in
                    // the code set but keep their present character.
                    for (const TMade& m : made)
                        font.SetCharPicture(m.Info, m.Pixels.get(), false, "", m.Code);
                    font.MutableHeader().EdgeType = uint8_t(style.Edge);
                    return true;
                });
        } else {
            auto font = std::make_unique<TMachineFont>();
            result = BuildOutlineFont(face, style, map, {}, FontNumber(), *font);
            // The editor is opened only for a font that has characters; otherwise the new font is
            // dropped at the end of this block.
            if (result.Chars > 0) {
                created_ = CreateEditor(std::move(font));
                created_->Document()->SetModified(true); // a font no file holds yet
                created_->show();
            }
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    // Reached from both modes, and after the exception handler, so it covers faces that open well
    // but have nothing for the mapped codes.
    if (result.Chars == 0) {
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("No character could be made: %1 missing, %2 damaged.")
                                  .arg(result.Missing.size())
                                  .arg(result.Damaged.size()));
        return false;
    }
    // Some characters were made, so this is a warning and the result is still true.
    if (!result.Damaged.empty()) {
        QStringList codes;
        // Damaged and DamageReasons run in parallel: entry i of one explains entry i of the other.
        for (size_t i = 0; i < result.Damaged.size(); ++i)
            codes << QStringLiteral("%1 (%2)").arg(result.Damaged[i]).arg(QString::fromStdString(result.DamageReasons[i]));
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The glyphs of these codes could not be drawn and are left out: %1")
                                 .arg(codes.join(QStringLiteral(", "))));
    }
    return true;
}

void TfmOutlineFont::accept()
{
    if (!Apply())
        return;
    QDialog::accept();
    // The new font is what the user works on next: its editor takes the front and the keys,
    // as File > New gives them, not the editor the dialog came from.
    if (created_)
        created_->BringToFront();
}

// QDialog's accept and reject both end here, so the settings are saved on Cancel as well as on OK.
// A failed Apply does not get this far.
void TfmOutlineFont::done(int result)
{
    SaveSettings();
    QDialog::done(result);
}

// Restores the face first and the style after it, because the size is limited by the face that is
// selected.
void TfmOutlineFont::LoadSettings()
{
    using K = TOutlineFontKeys;
    const TSettingsSection settings(K::Section);
    const QString file = settings.Get(K::File);
    const int index = settings.Get(K::FaceIndex);
    const int instance = settings.Get(K::Instance);
    bool found = false;
    if (!file.isEmpty()) {
        // The break leaves the inner loop only; the test of found in the outer condition ends the
        // search.
        for (int i = 0; i < int(families_.size()) && !found; ++i)
            for (int j = 0; j < int(families_[size_t(i)].Faces.size()); ++j) {
                const TInstalledFace& f = families_[size_t(i)].Faces[size_t(j)];
                if (f.File == file && f.FaceIndex == index && f.NamedInstance == instance) {
                    family_->setCurrentIndex(i);
                    style_->setCurrentIndex(j);
                    found = true;
                    break;
                }
            }
        // A file that exists but is not among the installed faces, such as one chosen with Browse,
        // is read in the background. It counts as found, so the fallback below does not select
        // another face.
        if (!found && QFileInfo::exists(file)) {
            LoadFaceFile(file, index, instance);
            found = true;
        }
    }
    // If this family is not installed, the selection made by FillFamilies stays.
    if (!found)
        SelectFace(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));

    TOutlineStyle s;
    s.PixelSize = settings.Get(K::Size);
    s.Color = uint32_t(settings.Get(K::Color));
    s.Gradient = settings.Get(K::Gradient) != 0;
    s.GradientColor = uint32_t(settings.Get(K::GradientColor));
    s.Edge = TOutlineEdge(settings.Get(K::Edge));
    s.EdgeColor = uint32_t(settings.Get(K::EdgeColor));
    s.ShadowColor = uint32_t(settings.Get(K::ShadowColor));
    s.EdgeSize = settings.Get(K::EdgeSize);
    s.ShadowX = settings.Get(K::ShadowX);
    s.ShadowY = settings.Get(K::ShadowY);
    s.Softness = settings.Get(K::Softness);
    s.Hinting = TOutlineHinting(settings.Get(K::Hinting));
    SetStyle(s);
    number_->setValue(settings.Get(K::Number));
    // Set after SetStyle, which has just applied the default of s to this box, as s was not given
    // the stored value.
    clipToAdvance_->setChecked(settings.Get(K::ClipToAdvance) != 0);
    background_->setCurrentIndex(settings.Get(K::Background));
    mapFile_->setText(settings.Get(K::MapFile));
    sample_->setText(settings.Get(K::Sample));
    // Every run starts at "New font": a remembered "Replace" would let the next Return replace
    // every character of whichever font the dialog was opened from.
    SetReplaceMode(false);
}

// Stores what LoadSettings reads back. The replace mode is not among the values, since each run
// starts at "New font".
void TfmOutlineFont::SaveSettings() const
{
    using K = TOutlineFontKeys;
    TSettingsSection settings(K::Section);
    const TOutlineStyle s = Style();
    // While a file is still being read, the boxes show the former face; the file the user asked
    // for is stored in its place, with its index and instance.
    const bool pending = !pendingFile_.isEmpty();
    settings.Set(K::File, pending ? pendingFile_ : FaceFile());
    settings.Set(K::FaceIndex, pending ? pendingIndex_ : FaceIndex());
    settings.Set(K::Instance, pending ? pendingInstance_ : NamedInstance());
    settings.Set(K::Size, s.PixelSize);
    settings.Set(K::Number, FontNumber());
    settings.Set(K::Color, int(s.Color));
    settings.Set(K::Gradient, int(s.Gradient));
    settings.Set(K::GradientColor, int(s.GradientColor));
    settings.Set(K::Edge, int(s.Edge));
    settings.Set(K::EdgeColor, int(s.EdgeColor));
    settings.Set(K::ShadowColor, int(s.ShadowColor));
    settings.Set(K::EdgeSize, s.EdgeSize);
    settings.Set(K::ShadowX, s.ShadowX);
    settings.Set(K::ShadowY, s.ShadowY);
    settings.Set(K::Softness, s.Softness);
    settings.Set(K::Hinting, int(s.Hinting));
    settings.Set(K::Background, background_->currentIndex());
    settings.Set(K::MapFile, mapFile_->text());
    settings.Set(K::Sample, sample_->text());
    settings.Set(K::ClipToAdvance, int(clipToAdvance_->isChecked()));
}

// The editor is passed twice: as the font that "Replace" changes and as the parent window of the
// dialog. Returns when the dialog is closed.
void NewFontFromOutlineCommand(TfmFontEditor& editor)
{
    TfmOutlineFont dialog(&editor, &editor);
    dialog.exec();
}

} // namespace gs::gui
