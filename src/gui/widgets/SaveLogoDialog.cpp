/*
 * Lets the user pick a name, a format, an alpha file and a JPEG quality, then writes the picture.
 * SavePictureFile drives it: the dialog's constructor loads the remembered settings, the initial
 * name is set, exec runs, and the answers are read back from the widgets, which still exist then.
 * SelectedFormat is the hinge, as the final name, the alpha file's name and the enabled controls
 * all follow from it. done refreshes settings_ from the controls, and SavePictureFile stores them
 * only after acceptance.
 */
#include "widgets/SaveLogoDialog.h"

#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "widgets/BogusFillDlg.h"
#include "widgets/LogoDialogKeys.h"
#include "widgets/PictureDialogCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

#include <memory>

namespace gs::gui {

namespace {

// The format of a name's extension (one of the six, any case), else -1. A bare "." counts as none.
int FormatOfName(const QString& name)
{
    // suffix() is the text after the last dot, so "logo.v2.BMP" is judged by "BMP" and "logo." has
    // none.
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        return -1;
    // PictureFileExtension begins with the dot, which + 1 skips because suffix() comes without it.
    for (int format = 0; format < kPictureFormatCount; ++format)
        if (suffix.compare(QString::fromLatin1(PictureFileExtension(format) + 1), Qt::CaseInsensitive) == 0)
            return format;
    return -1;
}

} // namespace

TSaveLogoSettings LoadSaveLogoSettings()
{
    using K = TSaveLogoKeys;
    const TSettingsSection settings(K::Section);
    TSaveLogoSettings s;
    s.Save_Alpha = settings.Get(K::SaveAlpha);
    s.Last_Save_Graphic_Format = settings.Get(K::LastFormat);
    s.Compression_Quality = settings.Get(K::CompressionQuality);
    return s;
}

void SaveSaveLogoSettings(const TSaveLogoSettings& s)
{
    using K = TSaveLogoKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::SaveAlpha, s.Save_Alpha);
    settings.Set(K::LastFormat, s.Last_Save_Graphic_Format);
    settings.Set(K::CompressionQuality, s.Compression_Quality);
}

TSaveLogoDialog::TSaveLogoDialog(QWidget* parent, const TLogoInfo& info) : QFileDialog(parent), info_(info)
{
    // The options panel goes into the dialog's own grid layout and the name box is found among its
    // children; a native dialog would offer neither.
    setOption(QFileDialog::DontUseNativeDialog);
    // The name is made final only on accepting (its extension may change): asked there.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setFilter(filter() | QDir::Hidden);
    setWindowTitle(QStringLiteral("Save a Picture File"));
    settings_ = LoadSaveLogoSettings();
    QStringList filters;
    // Both lists grow in step, so a filter's position is also the index of its format in
    // filterFormats_. SetInitialName goes further and uses the format number itself as the
    // position.
    for (int format = 0; format < kPictureFormatCount; ++format) {
        filters << PictureNameFilter(format);
        filterFormats_.push_back(format);
    }
    setNameFilters(filters);
    selectNameFilter(filters[settings_.Last_Save_Graphic_Format]);

    ++updating_;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SaveOptions"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    auto* bevel = new QFrame(panel);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    grid->addWidget(bevel, 0, 0, 1, 2);
    alpha_ = new QCheckBox(QStringLiteral("Track &Alpha File"), panel);
    alpha_->setToolTip(QStringLiteral("Write the alpha plane as a file of its own beside a BMP or JPEG file"));
    alpha_->setChecked(settings_.Save_Alpha);
    qualityLabel_ = new QLabel(panel);
    qualityLabel_->setAlignment(Qt::AlignCenter);
    quality_ = new QSlider(Qt::Horizontal, panel);
    quality_->setRange(1, 100);
    quality_->setPageStep(10);
    quality_->setTickInterval(10);
    quality_->setTickPosition(QSlider::TicksAbove);
    quality_->setValue(settings_.Compression_Quality);
    quality_->setMinimumWidth(180);
    qualityLabel_->setBuddy(quality_);
    grid->addWidget(alpha_, 2, 0);
    grid->addWidget(qualityLabel_, 1, 1);
    grid->addWidget(quality_, 2, 1);
    // rowCount() is the first row past the existing ones, so the panel lands below them, across
    // the full width.
    if (auto* layout = qobject_cast<QGridLayout*>(this->layout()))
        layout->addWidget(panel, layout->rowCount(), 0, 1, layout->columnCount());
    --updating_;

    connect(alpha_, &QCheckBox::toggled, this, [this](bool on) {
        // A nonzero updating_ marks changes made by code; only a change made while it is zero is
        // taken into settings_ here.
        if (updating_ == 0)
            settings_.Save_Alpha = on;
        UpdateControls();
    });
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        if (updating_ == 0)
            settings_.Compression_Quality = value;
        UpdateControls();
    });
    connect(this, &QFileDialog::filterSelected, this, [this] { UpdateControls(); });
    // Qt gives the name box this object name. Listening to it lets a typed extension enable or
    // disable the controls at once.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

QString TSaveLogoDialog::TypedName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

int TSaveLogoDialog::SelectedFormat() const
{
    QString typed = TypedName();
    // The text in the box is preferred while there is some. It may lack the folder, which does not
    // matter because only the extension is looked at.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); edit && !edit->text().isEmpty())
        typed = edit->text();
    const int byName = FormatOfName(typed);
    if (byName >= 0)
        return byName;
    // Without a known extension the chosen filter decides, and Targa stands in if the filter is
    // not in the list.
    const qsizetype index = nameFilters().indexOf(selectedNameFilter());
    return index >= 0 && size_t(index) < filterFormats_.size() ? filterFormats_[size_t(index)] : gfTarga;
}

QString TSaveLogoDialog::ResultFileName() const
{
    // "/a/logo.bmp" loses four characters and becomes "/a/logo". "/a/logo..bmp" first becomes
    // "/a/logo." and the loop then takes the remaining dot. The selected format's extension is
    // added last.
    QString name = TypedName();
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // An extension goes, unless the name is nothing but it.
    if (!suffix.isEmpty() && info.fileName() != QLatin1Char('.') + suffix)
        name.chop(suffix.size() + 1);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name + QString::fromLatin1(PictureFileExtension(SelectedFormat()));
}

QString TSaveLogoDialog::AlphaFileName() const
{
    const int format = SelectedFormat();
    // Only these two formats get a separate alpha file. The box may stay checked while disabled
    // for another format, so the format is tested as well.
    if ((format != gfBitmap && format != gfJPeg) || !alpha_->isChecked())
        return {};
    int assoc = info_.Format == fmRGBA ? 1 : 0;
    std::string alphaName;
    // The alpha name is derived from the final name, not the typed one, so that it fits the file
    // actually written.
    AlphaFileNameFor(false, ResultFileName().toStdString(), assoc, alphaName);
    return QString::fromStdString(alphaName);
}

int TSaveLogoDialog::Quality() const { return quality_->value(); }

void TSaveLogoDialog::SetInitialName(const QString& fileName)
{
    const int format = FormatOfName(fileName);
    if (format >= 0)
        selectNameFilter(nameFilters()[format]);
    UpdateControls();
}

void TSaveLogoDialog::UpdateControls()
{
    // Setting the enabled state leaves the check mark and the slider value alone, so a choice
    // survives a passing change of format.
    const int format = SelectedFormat();
    ++updating_;
    alpha_->setEnabled(format == gfBitmap || format == gfJPeg);
    qualityLabel_->setEnabled(format == gfJPeg);
    quality_->setEnabled(format == gfJPeg);
    qualityLabel_->setText(QStringLiteral("%1: %2").arg(QStringLiteral("Compression &Quality")).arg(quality_->value()));
    --updating_;
}

void TSaveLogoDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString target = ResultFileName();
        // The question is about the final name, extension included. Any answer but Yes returns
        // without reaching QFileDialog::done, which keeps the dialog open for another name.
        if (QFileInfo::exists(target) &&
            QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                      .arg(QFileInfo(target).fileName())) != QMessageBox::Yes)
            return;
    }
    // What is remembered is the chosen filter, not SelectedFormat: with the Targa filter and
    // "logo.bmp" typed, the file is a bitmap but Targa is stored.
    const qsizetype index = nameFilters().indexOf(selectedNameFilter());
    settings_.Last_Save_Graphic_Format =
        index >= 0 && size_t(index) < filterFormats_.size() ? filterFormats_[size_t(index)] : gfTarga;
    settings_.Save_Alpha = alpha_->isChecked();
    settings_.Compression_Quality = quality_->value();
    QFileDialog::done(result);
}

bool SavePictureFile(QWidget* parent, const TLogo& picture, QString& fileName)
{
    if (picture.IsEmpty())
        return false;
    TSaveLogoDialog dialog(parent, picture.Info());
    const QFileInfo initial(fileName);
    // A name without a slash carries no folder, so the dialog starts where the last picture was
    // saved, if that is known.
    if (fileName.isEmpty() || !fileName.contains(QLatin1Char('/'))) {
        const QString folder = LastLogoSaveDir();
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
    } else {
        dialog.setDirectory(initial.absolutePath());
    }
    if (!fileName.isEmpty())
        dialog.selectFile(initial.fileName());
    dialog.SetInitialName(fileName);
    // The dialog shows a plain arrow even if the caller has set another override cursor. Overrides
    // are stacked, so this one is taken off right after exec, before any return.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = dialog.exec();
    QApplication::restoreOverrideCursor();
    if (answer != QDialog::Accepted)
        return false;
    // The choices are stored as soon as the dialog is accepted, even if the repair is then
    // cancelled or the write fails.
    SaveSaveLogoSettings(dialog.Settings());
    // From here the caller's name changes: it holds the typed name if nothing gets written and the
    // final name after success.
    fileName = dialog.TypedName();
    const int format = dialog.SelectedFormat();
    const QString target = dialog.ResultFileName();
    const TLogo* toSave = &picture;
    // Declared outside the branch because toSave may point into it until the file is written. The
    // caller's picture itself is not changed.
    std::unique_ptr<TLogo> fixed;
    if (picture.BogusExcess() != 0 && format == gfPhotoshop) {
        int fix = bfRaiseAlpha;
        if (!AskBogusFix(parent, picture, fix) || !picture.FixedCopy(fix, fixed) || !fixed)
            return false;
        toSave = fixed.get();
    }
    const bool written = SaveLogoToFile(*toSave, target.toStdString(), dialog.AlphaFileName().toStdString(),
                                        FolderCheck{}, dialog.Quality(), format);
    // The folder is remembered only after a successful write, so a failed target does not become
    // the next starting point.
    if (written) {
        SetLastLogoSaveDir(QFileInfo(target).absolutePath());
        fileName = target;
    }
    return written;
}

} // namespace gs::gui
