/*
 * Lets the user pick a picture file with a live preview, pairing an opaque file with its separate
 * alpha or colour file when asked to. A selection, a typed name or a changed option leads to
 * SelectionChanged, which reads the files, builds the result and makes the preview discard its
 * cached rendering. The preview paints from the dialog's result, so what is shown is also what is
 * returned. OpenPictureFile runs the dialog, and only on acceptance stores the settings and hands
 * the caller its own copy.
 */
#include "render/BitmapImages.h"
#include "widgets/OpenLogoDialog.h"

#include "base/Stream.h"

#include "base/Exceptions.h"
#include "fonts/FittedPicture.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "widgets/LogoDialogKeys.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureDialogCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace gs::gui {

namespace {

// The formats the open dialog offers, after the all-formats filter (Photoshop is written only).
constexpr int kOfferedFormats[] = {gfRGBA, gfTarga, gfBitmap, gfJPeg, gfTIFF};

// Gives the receiver an object of its own, apart from the lifetime of the source.
std::unique_ptr<TLogo> Copy(const TLogo& logo)
{
    auto copy = std::make_unique<TLogo>();
    copy->Assign(logo);
    return copy;
}

} // namespace

TOpenLogoSettings LoadOpenLogoSettings()
{
    using K = TOpenLogoKeys;
    const TSettingsSection settings(K::Section);
    TOpenLogoSettings s;
    s.Chess_Background = settings.Get(K::ChessBackground);
    s.Track_Alpha_File = settings.Get(K::TrackAlphaFile);
    s.Invert_Alpha = settings.Get(K::InvertAlpha);
    s.Last_Open_Graphic_Format = settings.Get(K::LastFormat);
    return s;
}

// Writes the same four keys that LoadOpenLogoSettings reads; a new setting has to be added to
// both.
void SaveOpenLogoSettings(const TOpenLogoSettings& s)
{
    using K = TOpenLogoKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::ChessBackground, s.Chess_Background);
    settings.Set(K::TrackAlphaFile, s.Track_Alpha_File);
    settings.Set(K::InvertAlpha, s.Invert_Alpha);
    settings.Set(K::LastFormat, s.Last_Open_Graphic_Format);
}

// ---- the preview ----

class TLogoPreviewBox : public QWidget {
public:
    // The dialog is also the parent widget and so deletes this box, which keeps the raw back
    // pointer valid for the box's lifetime.
    explicit TLogoPreviewBox(TOpenLogoDialog* dialog) : QWidget(dialog), dialog_(dialog)
    {
        setObjectName(QStringLiteral("pbPreview"));
        // Tells Qt not to erase the background first; this holds because paintEvent covers the
        // whole widget with its image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 143);
    }

    // The cached rendering goes with the picture it was made of.
    void Discard()
    {
        fitted_.reset();
        update();
    }

    // Leaves 6 pixels on each side plus the text strip below: at the minimum 200 x 143 the area is
    // 188 x 111.
    QRect PictureArea() const { return rect().adjusted(6, 6, -6, -6 - kStrip); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Everything is composed off screen and copied in one go at the end, so no half-drawn
        // state appears.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Window));
        QPainter p(&image);
        const QRect area = PictureArea();
        const TLogo& result = dialog_->Result();
        if (result.IsEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(area, Qt::AlignCenter, QStringLiteral("(None)"));
        } else {
            // Fitting is done at the first paint after Discard() and reused by later repaints.
            if (!fitted_) {
                fitted_ = std::make_unique<TLogo>();
                FitPictureInto(*fitted_, result.Info(), result.Pixels(), true, area.height(), area.width());
            }
            if (!fitted_->IsEmpty()) {
                Bitmap24 bitmap(fitted_->GetWidth(), fitted_->GetHeight());
                const QColor face = palette().color(QPalette::Button);
                bitmap.Fill(uint32_t(face.rgb() & 0xFFFFFF));
                if (dialog_->Settings().Chess_Background)
                    DrawChessboard(&bitmap, bitmap.BoundsRect(), 0, 0);
                DrawLogoAt(&bitmap, fitted_->Info(), fitted_->Pixels(), 0, 0);
                // Centres the fitted picture: 100 x 80 in an area of 188 x 111 is offset by 44 and
                // 15.
                p.drawImage(area.left() + (area.width() - bitmap.Width()) / 2,
                            area.top() + (area.height() - bitmap.Height()) / 2, BitmapImage(bitmap));
            }
        }
        qDrawShadeRect(&p, rect(), palette(), false, 1);
        qDrawShadeRect(&p, rect().adjusted(5, 5, -5, -5 - kStrip), palette(), true, 1);
        // The line under the picture, in the strip left for it.
        const QRect strip(7, height() - kStrip, width() - 7 - 2 - 6, kStrip);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, dialog_->KindText());
        p.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, dialog_->SizeText());
        // The painter must be finished with the image before the image is itself drawn onto the
        // widget.
        p.end();
        QPainter(this).drawImage(0, 0, image);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The entries are addressed by position: 0 track, 1 invert, 2 the separator, 3 chessboard.
        // This must match the order in which the dialog's constructor adds them. Their states are
        // copied just before showing, so the check boxes and settings remain the source.
        QMenu* menu = dialog_->previewMenu_;
        const QList<QAction*> items = menu->actions();
        // The two options as the check boxes have them, and the chessboard setting.
        items[0]->setEnabled(dialog_->trackAlpha_->isEnabled());
        items[0]->setChecked(dialog_->trackAlpha_->isChecked());
        items[1]->setEnabled(dialog_->invertAlpha_->isEnabled());
        items[1]->setChecked(dialog_->invertAlpha_->isChecked());
        items[3]->setChecked(dialog_->settings_.Chess_Background);
        menu->popup(event->globalPos());
    }

private:
    static constexpr int kStrip = 20;
    TOpenLogoDialog* dialog_;
    // Null means the picture has to be fitted again at the next paint.
    std::unique_ptr<TLogo> fitted_;
};

// ---- the dialog ----

TOpenLogoDialog::TOpenLogoDialog(QWidget* parent) : QFileDialog(parent)
{
    // The file picked, its alpha or colour companion, and the picture to show and return. They
    // start as empty objects, not null, because the accessors and the preview dereference the
    // result without a check.
    selected_ = std::make_unique<TLogo>();
    partner_ = std::make_unique<TLogo>();
    result_ = std::make_unique<TLogo>();
    // The Qt dialog is required: the code below adds a panel to its grid layout and looks up its
    // file name field, and a native dialog offers neither.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // RGBA messages are often named by a dot and a number: hidden files here, but they must show.
    setFilter(filter() | QDir::Hidden);
    setWindowTitle(QStringLiteral("Open a Picture File"));

    settings_ = LoadOpenLogoSettings();
    QStringList filters{AllPicturesNameFilter()};
    // Runs parallel to the filter list, so an index in one is an index in the other; -1 stands for
    // the all-pictures entry at index 0.
    filterFormats_.push_back(-1);
    for (int format : kOfferedFormats) {
        filters << PictureNameFilter(format);
        filterFormats_.push_back(format);
    }
    setNameFilters(filters);
    // A stored format that is not on offer matches nothing and leaves the dialog's default filter
    // selected.
    for (size_t i = 0; i < filterFormats_.size(); ++i)
        if (filterFormats_[i] == settings_.Last_Open_Graphic_Format)
            selectNameFilter(filters[qsizetype(i)]);

    // While this counter is above zero OptionChanged() returns at once, so check boxes set by code
    // neither overwrite the settings nor reload the file. A counter, unlike a flag, can nest.
    ++updating_;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    auto* strip = new QHBoxLayout;
    trackAlpha_ = new QCheckBox(QStringLiteral("Track &Alpha File"), panel);
    invertAlpha_ = new QCheckBox(QStringLiteral("In&vert Alpha"), panel);
    trackAlpha_->setChecked(settings_.Track_Alpha_File);
    invertAlpha_->setChecked(settings_.Invert_Alpha);
    strip->addWidget(trackAlpha_);
    strip->addWidget(invertAlpha_);
    strip->addStretch(1);
    column->addLayout(strip);
    preview_ = new TLogoPreviewBox(this);
    column->addWidget(preview_, 1);
    // Becomes a new column to the right of the existing ones, spanning their full height.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    resize(860, 460);

    previewMenu_ = new QMenu(this);
    QAction* track = previewMenu_->addAction(QStringLiteral("Track &Alpha File"));
    QAction* invert = previewMenu_->addAction(QStringLiteral("In&vert Alpha"));
    previewMenu_->addSeparator();
    QAction* chess = previewMenu_->addAction(QStringLiteral("&Chess Background"));
    for (QAction* a : {track, invert, chess})
        a->setCheckable(true);
    // The menu only flips the check box; the box's toggled signal does the work, so both routes
    // end in OptionChanged().
    connect(track, &QAction::triggered, trackAlpha_, [this] { trackAlpha_->toggle(); });
    connect(invert, &QAction::triggered, invertAlpha_, [this] { invertAlpha_->toggle(); });
    // The chessboard is purely a matter of display, so the box is repainted without reading the
    // file again.
    connect(chess, &QAction::triggered, this, [this] {
        settings_.Chess_Background = !settings_.Chess_Background;
        preview_->Discard();
    });
    connect(trackAlpha_, &QCheckBox::toggled, this, &TOpenLogoDialog::OptionChanged);
    connect(invertAlpha_, &QCheckBox::toggled, this, &TOpenLogoDialog::OptionChanged);
    connect(this, &QFileDialog::currentChanged, this, &TOpenLogoDialog::SelectionChanged);
    // A typed (or completed) name previews too, once it names a file.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            // A relative name is resolved against the folder shown, while an absolute one stays as
            // typed. Comparing with current_ avoids a second read when the text changes because a
            // file was just selected.
            const QString path = QDir(directory()).absoluteFilePath(text.trimmed());
            if (path != current_ && QFileInfo(path).isFile())
                SelectionChanged(path);
        });
    --updating_;
}

TOpenLogoDialog::~TOpenLogoDialog() = default;

void TOpenLogoDialog::OptionChanged()
{
    if (updating_ > 0)
        return;
    settings_.Track_Alpha_File = trackAlpha_->isChecked();
    settings_.Invert_Alpha = invertAlpha_->isChecked();
    // The file is read again because the result was combined and inverted in place; starting
    // afresh is how an option is taken back.
    SelectionChanged(current_);
}

// Rebuilds the result for a path. With tracking on, an opaque file is first treated as the colour
// half and its alpha file looked for; failing that, it is treated as the alpha half and its colour
// file looked for. With neither found, or tracking off, the result is the file's own picture.
void TOpenLogoDialog::SelectionChanged(const QString& path)
{
    const QFileInfo info(path);
    current_ = path;
    // Set only when a file is really read in this call; it decides below whether inversion
    // applies.
    bool fresh = false;
    // Regular files only: a named pipe would block the dialog when opened.
    if (info.isFile() && info.isReadable() && IsRegularFile(QFile::encodeName(path).toStdString())) {
        fresh = true;
        selected_->Clear();
        partner_->Clear();
        result_->Clear();
        pairedByAlpha_ = false;
        partnerFile_.clear();
        readable_ = true;
        try {
            const std::string name = path.toStdString();
            std::unique_ptr<TLogo> loaded;
            if (LoadLogoWithAlpha(loaded, name, std::string(), false) && loaded)
                selected_ = std::move(loaded);
            if (!selected_->IsEmpty()) {
                // The box's enabled state still belongs to the file selected before: only the
                // new file's kind and the user's choice count.
                const bool pairing = selected_->Info().Format == fmBitmap && trackAlpha_->isChecked();
                int assoc = 0;
                std::string alphaName, colorName;
                if (pairing)
                    AlphaFileNameFor(true, name, assoc, alphaName);
                if (pairing && !alphaName.empty()) {
                    partner_ = LoadLogoFromFile(alphaName);
                    // A companion that is found but does not read fails the whole selection,
                    // instead of quietly giving the colours without their alpha.
                    if (!partner_ || partner_->IsEmpty())
                        throw Exception("alpha file unreadable");
                    TLogoInfo combined;
                    PixelBuffer pixels;
                    CombineAlpha(combined, pixels, selected_->Info(), assoc != 0, partner_->Pixels(), partner_->Info(),
                                 selected_->Pixels());
                    result_->ExchangeImage(combined, pixels);
                    // Only the last suffix is removed: "a.b.bmp" gives the name "a.b".
                    result_->SetName(info.completeBaseName().toStdString());
                } else if (pairing && (ColorFileNameFor(true, name, assoc, colorName), !colorName.empty())) {
                    // The user picked the alpha half, so from here on ResultFileName() reports the
                    // colour file.
                    pairedByAlpha_ = true;
                    partnerFile_ = QString::fromStdString(colorName);
                    partner_ = LoadLogoFromFile(colorName);
                    if (!partner_ || partner_->IsEmpty())
                        throw Exception("colour file unreadable");
                    TLogoInfo combined;
                    PixelBuffer pixels;
                    // The roles are swapped against the branch above: partner_ supplies the
                    // colours and selected_ the alpha.
                    CombineAlpha(combined, pixels, partner_->Info(), assoc != 0, selected_->Pixels(),
                                 selected_->Info(), partner_->Pixels());
                    result_->ExchangeImage(combined, pixels);
                    result_->SetName(QFileInfo(partnerFile_).completeBaseName().toStdString());
                } else {
                    result_ = Copy(*selected_);
                }
            }
        } catch (const std::exception&) {
            // A file that does not read previews as "(None)"; nothing is reported while browsing.
            selected_ = std::make_unique<TLogo>();
            // New objects instead of Clear(), because partner_ can be null when the exception
            // comes from a failed load.
            partner_ = std::make_unique<TLogo>();
            result_ = std::make_unique<TLogo>();
            // Makes ResultFileName() return the selected file again, which is the one
            // OpenPictureFile then retries.
            pairedByAlpha_ = false;
            readable_ = false;
        }
    } else {
        // The previous pictures are deliberately left alone here, so the preview keeps showing the
        // last file while the user moves through folders.
        readable_ = false;
    }
    if (!partner_)
        partner_ = std::make_unique<TLogo>();
    // Inversion applies only to unassociated alpha: opaque pictures have none, and with associated
    // alpha the colours depend on it.
    const bool resultTGA = result_->Info().Format == fmTGA && !result_->IsEmpty();
    // Only a picture just read is inverted: the one kept from before (no file selected now, as
    // after a change of folder) was inverted when it was read.
    if (fresh && resultTGA && invertAlpha_->isChecked())
        InvertLogoAlpha(result_->Info(), result_->Pixels());
    ++updating_;
    // Tracking is greyed out for a readable file that is not opaque, inversion for a readable one
    // whose result is not fmTGA. An fmRGBA file therefore disables both, while an unreadable
    // selection leaves both available.
    trackAlpha_->setEnabled(!(readable_ && selected_->Info().Format != fmBitmap));
    invertAlpha_->setEnabled(!(readable_ && !resultTGA));
    --updating_;
    // Comes last, once the result is final, so the next paint cannot cache an intermediate
    // picture.
    preview_->Discard();
}

QString TOpenLogoDialog::ResultFileName() const { return pairedByAlpha_ ? partnerFile_ : current_; }

QString TOpenLogoDialog::KindText() const
{
    if (result_->IsEmpty())
        return {};
    switch (result_->Info().Format) {
    case fmBitmap: return QStringLiteral("RGB Only");
    case fmRGBA: return QStringLiteral("RGB + Associated Alpha");
    default: return QStringLiteral("RGB + Alpha");
    }
}

QString TOpenLogoDialog::SizeText() const
{
    return result_->IsEmpty() ? QString() : QString::asprintf("%d x %d", result_->GetWidth(), result_->GetHeight());
}

// Runs on accepting and on cancelling alike. It only updates the settings in memory; writing them
// out is left to OpenPictureFile, so a cancelled dialog changes nothing stored.
void TOpenLogoDialog::done(int result)
{
    const qsizetype index = nameFilters().indexOf(selectedNameFilter());
    settings_.Last_Open_Graphic_Format =
        index >= 0 && size_t(index) < filterFormats_.size() ? filterFormats_[size_t(index)] : -1;
    settings_.Track_Alpha_File = trackAlpha_->isChecked();
    settings_.Invert_Alpha = invertAlpha_->isChecked();
    // The chosen file may have been typed rather than pointed at: preview what is returned.
    if (result == QDialog::Accepted && !selectedFiles().isEmpty() && selectedFiles().first() != current_)
        SelectionChanged(selectedFiles().first());
    // Called after the result is complete, because it closes the dialog and lets exec() return.
    QFileDialog::done(result);
}

// On cancel it returns false with a null picture and an empty name. When the chosen file cannot be
// read it throws, so the caller has to be ready for an exception.
bool OpenPictureFile(QWidget* parent, std::unique_ptr<TLogo>& picture, QString& fileName)
{
    picture.reset();
    fileName.clear();
    TOpenLogoDialog dialog(parent);
    const QString folder = LastLogoLoadDir();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Hides a wait cursor the caller may have set while the dialog is open; the override is undone
    // right after exec() to keep Qt's cursor stack balanced.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = dialog.exec();
    QApplication::restoreOverrideCursor();
    if (answer != QDialog::Accepted)
        return false;
    SaveOpenLogoSettings(dialog.Settings());
    fileName = dialog.ResultFileName();
    if (dialog.Result().IsEmpty()) {
        // It did not read while browsing: read it again and let its reader say why.
        std::unique_ptr<TLogo> loaded;
        // Called outside a try block, unlike while browsing, so the reader's own exception reaches
        // the caller. The check below covers a reader that returns no picture without throwing.
        LoadLogoWithAlpha(loaded, fileName.toStdString(), std::string(), false);
        if (!loaded || loaded->IsEmpty())
            throw Exception(Format("The file %s holds no picture this program can read.", fileName.toUtf8().constData()));
        picture = std::move(loaded);
    } else {
        // The dialog is a local object and takes its result with it on return.
        picture = Copy(dialog.Result());
    }
    // Reached only with a picture in hand, so a cancelled or failed attempt does not change the
    // remembered folder.
    SetLastLogoLoadDir(QFileInfo(fileName).absolutePath());
    return !picture->IsEmpty();
}

} // namespace gs::gui
