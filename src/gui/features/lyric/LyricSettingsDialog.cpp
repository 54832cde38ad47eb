// The Lyric settings dialog, and loading and saving settings files.
#include "features/lyric/LyricSettingsDialog.h"

#include "features/lyric/LyricDialogs.h"
#include "features/lyric/LyricDialogSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "base/Exceptions.h"
#include "features/lyric/LyricProgramSettings.h"
#include "lyric/ConnectionString.h"
#include "LyricConnection.h"
#include "LyricFonts.h"
#include "pictures/Bitmaps.h"
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "shell/WaitCursor.h"

namespace gs::gui {

using namespace lyricdialog;

// The controls are an editable view of Copy: Refresh writes Copy into them and ApplyControls reads
// them back. Handlers that change one value of Copy must call ApplyControls first, because Refresh
// rewrites every field and would drop what the user has typed elsewhere.
TfmLyricSettings::TfmLyricSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Lyric Settings");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    edFormat = new QLineEdit;
    auto* formatDefault = new QPushButton("Get Default");
    btnBrowse = new QPushButton("Browse...");
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(edFormat, 1);
    formatRow->addWidget(formatDefault);
    formatRow->addWidget(btnBrowse);
    form->addRow(LabelFor("&Folder Format String:", edFormat), formatRow);
    cbFormat = new QComboBox;
    // The format number is stored as item data, and Refresh and ApplyControls go by that data.
    for (int f = 0; f < kPictureFormatCount; ++f)
        cbFormat->addItem(PictureFormatDescription(f), f);
    auto* fileFormatDefault = new QPushButton("Get Default");
    auto* fileFormatRow = new QHBoxLayout;
    fileFormatRow->addWidget(cbFormat, 1);
    fileFormatRow->addWidget(fileFormatDefault);
    form->addRow(LabelFor("&Pictures Format", cbFormat), fileFormatRow);
    edQuality = new QLineEdit;
    udQuality = new QSpinBox;
    udQuality->setRange(0, 100);
    auto* qualityDefault = new QPushButton("Get Default");
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(edQuality, 1);
    qualityRow->addWidget(udQuality);
    qualityRow->addWidget(qualityDefault);
    form->addRow(LabelFor("Picture &Quality:", edQuality), qualityRow);
    cbOnlyRGB = new QCheckBox("&Save Only RGB Chars");
    form->addRow(cbOnlyRGB);
    tabs->addTab(page, "Pictures");
    layout->addWidget(tabs);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btnGetDefaults = buttons->addButton("Get Defaults", QDialogButtonBox::ResetRole);
    auto* load = buttons->addButton("Load...", QDialogButtonBox::ActionRole);
    auto* save = buttons->addButton("Save...", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    // ApplyControls comes first: LyricSettingsDialog reads Copy once exec() has returned, not the
    // controls.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyControls();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The field and its up-down control show one value: typing moves the control along.
    connect(udQuality, &QSpinBox::valueChanged, this, [this](int v) { edQuality->setText(QString::number(v)); });
    // textEdited comes from typing only, so the setText above does not call back here. Text that
    // is no whole number leaves the up-down control where it was.
    connect(edQuality, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            return;
        // Without the blocker the control would write its value back into the field under the
        // user's hands: typing 150 sets the control to 100, and the field would jump to "100".
        const QSignalBlocker block(udQuality);
        udQuality->setValue(std::clamp(v, udQuality->minimum(), udQuality->maximum()));
    });
    connect(formatDefault, &QPushButton::clicked, this, [this] {
        ApplyControls();
        Copy.SetPicturesFolder_FormatString(DefaultLyricSettings().PicturesFolder_FormatString());
        Refresh();
    });
    connect(fileFormatDefault, &QPushButton::clicked, this, [this] {
        ApplyControls();
        Copy.SetPictures_FileFormat(DefaultLyricSettings().Pictures_FileFormat());
        Refresh();
    });
    connect(qualityDefault, &QPushButton::clicked, this, [this] {
        ApplyControls();
        Copy.SetPictures_Compression(DefaultLyricSettings().Pictures_Compression());
        Refresh();
    });
    // Needs no ApplyControls, as the defaults replace the whole of Copy.
    connect(btnGetDefaults, &QPushButton::clicked, this, [this] {
        Copy.Assign(DefaultLyricSettings());
        Refresh();
    });
    // Changes the text field alone; Copy receives it at the next ApplyControls.
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Select Picture Folder", QString(),
                                                                 QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty())
            edFormat->setText(FormatStringForFolder(folder));
    });
    // When the load is cancelled or fails, Copy is unchanged and the controls keep what they show.
    connect(load, &QPushButton::clicked, this, [this] {
        ApplyControls();
        QString name;
        if (LoadLyricSettingsDialog(this, Copy, name))
            Refresh();
    });
    // The controls are applied first, so the file gets what is on screen even before Ok.
    connect(save, &QPushButton::clicked, this, [this] {
        ApplyControls();
        QString name;
        SaveLyricSettingsDialog(this, Copy, name);
    });
}

QString TfmLyricSettings::FormatStringForFolder(const QString& folder)
{
    // Any "%" of the folder's own name must survive formatting.
    QString escaped = folder;
    // Doubling must come before the number pattern is added, or its own "%" would be doubled too.
    // The folder "/home/a/100%" becomes "/home/a/100%%/%.4d", which for number 7 formats to
    // "/home/a/100%/0007". The root folder "/" already ends in a slash and gets no second one.
    escaped.replace("%", "%%");
    if (!escaped.endsWith('/'))
        escaped += '/';
    return escaped + "%.4d";
}

// Works on a copy; the caller's settings change only when LyricSettingsDialog assigns them back.
void TfmLyricSettings::SetSettings(const TLyricSettings& settings)
{
    Copy.Assign(settings);
    Refresh();
}

void TfmLyricSettings::Refresh()
{
    edFormat->setText(Q(Copy.PicturesFolder_FormatString()));
    // A format number that is not in the list gives -1 and an empty selection, which ApplyControls
    // then turns into format 1.
    cbFormat->setCurrentIndex(cbFormat->findData(Copy.Pictures_FileFormat()));
    edQuality->setText(QString::number(Copy.Pictures_Compression()));
    // The field shows the stored number as it is and the control the nearest one it can hold. With
    // signals on, a stored 150 would set the control to 100 and that would overwrite the field.
    udQuality->blockSignals(true);
    udQuality->setValue(std::clamp(Copy.Pictures_Compression(), 0, 100));
    udQuality->blockSignals(false);
    cbOnlyRGB->setChecked(Copy.Save_Only_RGBChars());
}

// Passes the four values to Copy between BeginUpdate and EndUpdate, as one group.
void TfmLyricSettings::ApplyControls()
{
    Copy.BeginUpdate();
    Copy.SetPictures_FileFormat(cbFormat->currentIndex() >= 0 ? cbFormat->currentData().toInt() : 1);
    Copy.SetPicturesFolder_FormatString(edFormat->text().toStdString());
    bool ok = false;
    // The field is read, not the up-down control, so a number outside 0 to 100 goes to the setter
    // as typed.
    const int quality = edQuality->text().trimmed().toInt(&ok);
    if (ok)
        Copy.SetPictures_Compression(quality);
    Copy.SetSave_Only_RGBChars(cbOnlyRGB->isChecked());
    Copy.EndUpdate();
}

// Returns true only for Ok, with the edited copy assigned to settings. A file loaded inside the
// dialog also stays in Copy until then.
bool LyricSettingsDialog(QWidget* owner, TLyricSettings& settings)
{
    TfmLyricSettings dialog(owner);
    dialog.SetSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.Assign(dialog.Copy);
    return true;
}

namespace {

// The folder where the file dialog opens: that of the given file, or without a file name the
// folder stored by the last choice, with the configuration folder as the default.
QString InitialFolder(const QString& fileName)
{
    if (!fileName.isEmpty())
        return QFileInfo(fileName).absolutePath();
    using K = TLyricSettingsKeys;
    return TSettingsSection(K::Section).Get(K::LastFolder.Defaulting(ConfigFolder()));
}

void StoreLastFolder(const QString& fileName)
{
    using K = TLyricSettingsKeys;
    TSettingsSection(K::Section).Set(K::LastFolder, QFileInfo(fileName).absolutePath());
}

// The file dialog of both; the folder chosen is remembered for the next time.
bool ChooseSettingsFile(QWidget* owner, bool save, QString& fileName)
{
    QFileDialog dialog(owner, save ? "Save Lyric Settings" : "Load Lyric Settings", InitialFolder(fileName),
                       "Lyric Settings Files (*.lfs)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    // A name typed without an extension gets "lfs".
    dialog.setDefaultSuffix("lfs");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    // Stored as soon as a file is chosen, so the folder is remembered even if reading or writing
    // the file then fails.
    StoreLastFolder(fileName);
    return true;
}

// Reads or writes the file; a failure is shown and answers false.
bool RunOnFile(QWidget* owner, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, "Lyric Settings", Q(e.what()));
        return false;
    }
}

} // namespace

// fileName gives the starting folder and receives the chosen path, which it keeps even when the
// load fails. False means cancelled or failed, and settings is unchanged in both cases.
bool LoadLyricSettingsDialog(QWidget* owner, TLyricSettings& settings, QString& fileName)
{
    if (!ChooseSettingsFile(owner, false, fileName))
        return false;
    return RunOnFile(owner, [&] {
        // Read into a fresh object, so a file that fails halfway cannot leave settings half
        // replaced.
        TLyricSettings fresh;
        fresh.LoadFromFile(fileName.toStdString());
        settings.Assign(fresh);
    });
}

// False means that the user cancelled or that writing failed; the failure has been shown by then.
bool SaveLyricSettingsDialog(QWidget* owner, const TLyricSettings& settings, QString& fileName)
{
    if (!ChooseSettingsFile(owner, true, fileName))
        return false;
    return RunOnFile(owner, [&] { settings.SaveToFile(fileName.toStdString()); });
}

} // namespace gs::gui
