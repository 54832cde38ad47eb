/*
 * Lets the user choose how a font is written out as pictures, remembers the choices and runs the
 * export. A record travels from the settings, or from the caller, into the dialog's controls, back
 * out when the dialog is accepted, then into the settings and on to the export. Enabled states and
 * the quality caption are derived in one place, UpdateStates, which the control signals call and
 * which a counter silences while controls are built or filled in bulk.
 */
#include "editor/SaveFontPicturesDlg.h"

#include "base/Exceptions.h"
#include "editor/SaveFontPicturesKeys.h"
#include "fonts/MachineFont.h"
#include "shell/AppSettings.h"
#include "shell/FolderDialog.h"
#include "shell/WaitCursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace gs::gui {

TSaveFontPicturesDlgRec LoadSaveFontPicturesRec()
{
    using K = TSaveFontPicturesKeys;
    const TSettingsSection s(K::Section);
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = s.Get(K::BaseFolder).toStdString();
    rec.Create_New_Folder = s.Get(K::CreateNewFolder);
    rec.New_Folder_Name = s.Get(K::NewFolderName).toStdString();
    rec.Root_File_Name = s.Get(K::RootFileName).toStdString();
    rec.Create_Report_File = s.Get(K::CreateReportFile);
    rec.Report_File_Name = s.Get(K::ReportFileName).toStdString();
    rec.Picture_Format = s.Get(K::PictureFormat);
    rec.Compression_Quality = s.Get(K::CompressionQuality);
    rec.Save_Alpha = s.Get(K::SaveAlpha);
    NormalizeSaveFontPicturesRec(rec);
    return rec;
}

// Writes the record as it stands, with no range check here; LoadSaveFontPicturesRec normalises the
// values on the way back in.
void StoreSaveFontPicturesRec(const TSaveFontPicturesDlgRec& rec)
{
    using K = TSaveFontPicturesKeys;
    TSettingsSection s(K::Section);
    s.Set(K::BaseFolder, QString::fromStdString(rec.Base_Folder));
    s.Set(K::CreateNewFolder, rec.Create_New_Folder);
    s.Set(K::NewFolderName, QString::fromStdString(rec.New_Folder_Name));
    s.Set(K::RootFileName, QString::fromStdString(rec.Root_File_Name));
    s.Set(K::CreateReportFile, rec.Create_Report_File);
    s.Set(K::ReportFileName, QString::fromStdString(rec.Report_File_Name));
    s.Set(K::PictureFormat, rec.Picture_Format);
    s.Set(K::CompressionQuality, rec.Compression_Quality);
    s.Set(K::SaveAlpha, rec.Save_Alpha);
}

TfmSaveFontPicturesDlg::TfmSaveFontPicturesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Font as Pictures"));
    resize(523, 340);
    // Holds UpdateStates off until every control exists, because it dereferences nearly all of
    // them. Each increment needs its matching decrement, or the dialog would stop refreshing for
    // good.
    ++updating_;
    auto* column = new QVBoxLayout(this);

    auto* directory = new QGroupBox(QStringLiteral("  Directory  "), this);
    auto* dirGrid = new QGridLayout(directory);
    edBaseFolder_ = new QLineEdit(directory);
    edBaseFolder_->setObjectName(QStringLiteral("edBaseFolder"));
    browse_ = new QPushButton(QStringLiteral("B&rowse..."), directory);
    auto* baseLabel = new QLabel(QStringLiteral("&Base Folder:"), directory);
    baseLabel->setBuddy(edBaseFolder_);
    ckCreateNewFolder_ = new QCheckBox(QStringLiteral("Create a &New Folder into the Base Folder"), directory);
    ckCreateNewFolder_->setObjectName(QStringLiteral("ckCreateNewFolder"));
    edNewFolderName_ = new QLineEdit(directory);
    edNewFolderName_->setObjectName(QStringLiteral("edNewFolderName"));
    newFolderLabel_ = new QLabel(QStringLiteral("New &Folder Name:"), directory);
    newFolderLabel_->setBuddy(edNewFolderName_);
    dirGrid->addWidget(baseLabel, 0, 0);
    dirGrid->addWidget(edBaseFolder_, 0, 1);
    dirGrid->addWidget(browse_, 0, 2);
    dirGrid->addWidget(ckCreateNewFolder_, 1, 1, 1, 2);
    dirGrid->addWidget(newFolderLabel_, 2, 0);
    dirGrid->addWidget(edNewFolderName_, 2, 1, 1, 2);
    column->addWidget(directory);

    auto* bottom = new QHBoxLayout;
    auto* files = new QGroupBox(QStringLiteral("  Files  "), this);
    auto* filesGrid = new QGridLayout(files);
    edRootFileName_ = new QLineEdit(files);
    edRootFileName_->setObjectName(QStringLiteral("edRootFileName"));
    auto* rootLabel = new QLabel(QStringLiteral("Root F&ile Name:"), files);
    rootLabel->setBuddy(edRootFileName_);
    ckCreateReportFile_ = new QCheckBox(QStringLiteral("Create a Re&port File"), files);
    ckCreateReportFile_->setObjectName(QStringLiteral("ckCreateReportFile"));
    edReportFileName_ = new QLineEdit(files);
    edReportFileName_->setObjectName(QStringLiteral("edReportFileName"));
    reportLabel_ = new QLabel(QStringLiteral("Report File Na&me:"), files);
    reportLabel_->setBuddy(edReportFileName_);
    filesGrid->addWidget(rootLabel, 0, 0);
    filesGrid->addWidget(edRootFileName_, 0, 1);
    filesGrid->addWidget(ckCreateReportFile_, 1, 1);
    filesGrid->addWidget(reportLabel_, 2, 0);
    filesGrid->addWidget(edReportFileName_, 2, 1);
    filesGrid->setRowStretch(3, 1);
    bottom->addWidget(files, 1);

    auto* format = new QGroupBox(QStringLiteral("  Picture Format  "), this);
    auto* formatGrid = new QGridLayout(format);
    formats_ = new QButtonGroup(this);
    const char* names[4] = {"&Targa", "R&GBA", "Bitm&ap", "&JPeg"};
    // The button ids 0 to 3 are the Picture_Format values themselves, so the order of names must
    // match the stored format numbers. The buttons fill two columns row by row: id 2 goes to row
    // 1, column 0.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[i]), format);
        formats_->addButton(radio, i);
        formatGrid->addWidget(radio, i / 2, i % 2);
    }
    // With one button checked from the start, checkedId gives 0 instead of -1 before any record is
    // set.
    formats_->button(0)->setChecked(true);
    ckSaveAlpha_ = new QCheckBox(QStringLiteral("Save Alp&ha Files"), format);
    ckSaveAlpha_->setObjectName(QStringLiteral("ckSaveAlpha"));
    qualityLabel_ = new QLabel(format);
    tbCompressionQuality_ = new QSlider(Qt::Horizontal, format);
    tbCompressionQuality_->setObjectName(QStringLiteral("tbCompressionQuality"));
    // The range has to come before the value: a new QSlider ends at 99 and would cut the 100 set
    // below down to that.
    tbCompressionQuality_->setRange(1, 100);
    tbCompressionQuality_->setPageStep(10);
    tbCompressionQuality_->setTickInterval(10);
    tbCompressionQuality_->setTickPosition(QSlider::TicksBothSides);
    tbCompressionQuality_->setValue(100);
    qualityLabel_->setBuddy(tbCompressionQuality_);
    formatGrid->addWidget(ckSaveAlpha_, 2, 0, 1, 2);
    formatGrid->addWidget(qualityLabel_, 3, 0, 1, 2);
    formatGrid->addWidget(tbCompressionQuality_, 4, 0, 1, 2);
    bottom->addWidget(format, 1);
    column->addLayout(bottom, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    // Tab in screen order: the Directory box, then the Files box and the Picture Format box beside it.
    QWidget* order[] = {edBaseFolder_,      browse_,           ckCreateNewFolder_, edNewFolderName_,
                        edRootFileName_,    ckCreateReportFile_, edReportFileName_, formats_->button(0),
                        formats_->button(1), formats_->button(2), formats_->button(3), ckSaveAlpha_,
                        tbCompressionQuality_, ok,              cancel};
    // Each call links one neighbouring pair, so the array order is the whole tab chain; a new
    // control must be added to the array at its place on screen.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(browse_, &QPushButton::clicked, this, [this] {
        // The same string carries the present folder in and the chosen one out; the edit changes
        // only when the browser reports success.
        QString folder = edBaseFolder_->text();
        if (BrowseForFolder(this, QStringLiteral("Select Base Folder"), folder))
            edBaseFolder_->setText(folder);
    });
    for (QCheckBox* box : {ckCreateNewFolder_, ckCreateReportFile_, ckSaveAlpha_})
        connect(box, &QCheckBox::toggled, this, &TfmSaveFontPicturesDlg::UpdateStates);
    // Changing the format emits this for the button switched off and again for the one switched
    // on, so UpdateStates runs twice. It takes no arguments and reads the controls afresh, which
    // makes repeated calls harmless.
    connect(formats_, &QButtonGroup::idToggled, this, &TfmSaveFontPicturesDlg::UpdateStates);
    connect(tbCompressionQuality_, &QSlider::valueChanged, this, &TfmSaveFontPicturesDlg::UpdateStates);
    --updating_;
    // First real refresh: it gives the quality label its text, which is empty until now, and greys
    // the fields whose options are off.
    UpdateStates();
}

// Fills the controls with the counter raised, so the signals they emit cause no refresh while the
// record is half applied; a single refresh follows at the end.
void TfmSaveFontPicturesDlg::SetRecord(const TSaveFontPicturesDlgRec& rec)
{
    ++updating_;
    edBaseFolder_->setText(QString::fromStdString(rec.Base_Folder));
    ckCreateNewFolder_->setChecked(rec.Create_New_Folder);
    edNewFolderName_->setText(QString::fromStdString(rec.New_Folder_Name));
    edRootFileName_->setText(QString::fromStdString(rec.Root_File_Name));
    ckCreateReportFile_->setChecked(rec.Create_Report_File);
    edReportFileName_->setText(QString::fromStdString(rec.Report_File_Name));
    // A format outside 0 to 3, such as the -1 that Record can return, falls back to button 0,
    // Targa.
    if (QAbstractButton* b = formats_->button(rec.Picture_Format >= 0 && rec.Picture_Format <= 3 ? rec.Picture_Format : 0))
        b->setChecked(true);
    ckSaveAlpha_->setChecked(rec.Save_Alpha);
    const int quality = rec.Compression_Quality;
    // Out-of-range quality becomes 100, not the nearest limit: 0 gives 100, where the slider's own
    // clamping would give 1.
    tbCompressionQuality_->setValue(quality >= 1 && quality <= 100 ? quality : 100);
    --updating_;
    UpdateStates();
}

// Reads disabled controls too, so a folder name, report name or quality that the present choices
// don't use still survives a save and reload.
TSaveFontPicturesDlgRec TfmSaveFontPicturesDlg::Record() const
{
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = edBaseFolder_->text().toStdString();
    rec.Create_New_Folder = ckCreateNewFolder_->isChecked();
    rec.New_Folder_Name = edNewFolderName_->text().toStdString();
    rec.Root_File_Name = edRootFileName_->text().toStdString();
    rec.Create_Report_File = ckCreateReportFile_->isChecked();
    rec.Report_File_Name = edReportFileName_->text().toStdString();
    rec.Picture_Format = formats_->checkedId();
    rec.Compression_Quality = tbCompressionQuality_->value();
    rec.Save_Alpha = ckSaveAlpha_->isChecked();
    return rec;
}

// Derives everything from the controls' present values and changes no choice: a greyed control
// keeps its text, check or position. It must stay free of side effects on the choices, since it
// runs on every toggle and slider step.
void TfmSaveFontPicturesDlg::UpdateStates()
{
    if (updating_ > 0)
        return;
    const int format = formats_->checkedId();
    // The ampersand has to be repeated in each new text, as it makes the shortcut that leads to
    // the slider through the label's buddy.
    qualityLabel_->setText(QStringLiteral("&Quality: %1").arg(tbCompressionQuality_->value()));
    newFolderLabel_->setEnabled(ckCreateNewFolder_->isChecked());
    edNewFolderName_->setEnabled(ckCreateNewFolder_->isChecked());
    reportLabel_->setEnabled(ckCreateReportFile_->isChecked());
    edReportFileName_->setEnabled(ckCreateReportFile_->isChecked());
    // Quality applies to JPeg alone (id 3); the separate alpha option below is offered for Bitmap
    // (2) and JPeg (3).
    qualityLabel_->setEnabled(format == 3);
    tbCompressionQuality_->setEnabled(format == 3);
    ckSaveAlpha_->setEnabled(format == 2 || format == 3);
}

std::vector<std::string> ExportFontPicturesWithProgress(QWidget* parent, const TMachineFont* font,
                                                        const TSubPalette* palette, const TSaveFontPicturesDlgRec& rec)
{
    TWaitCursor wait;
    QProgressDialog progress(QStringLiteral("Saving the font as pictures..."), QStringLiteral("Cancel"), 0,
                             kMachineFontChars, parent);
    progress.setWindowTitle(QStringLiteral("Save Font as Pictures"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    return ExportFontPictures(font, palette, rec, [&progress](int code) {
        // The bar counts finished codes, so code 0 shows as 1 and the last code, kMachineFontChars
        // - 1, fills it. For a window-modal dialog setValue also processes events, which is how a
        // click on Cancel gets noticed; hence the test comes after it.
        progress.setValue(code + 1);
        if (progress.wasCanceled())
            throw EAbort();
    });
}

void SaveFontPictures(QWidget* parent, TSaveFontPicturesDlgRec* rec, const TMachineFont* font,
                      const TSubPalette* palette)
{
    if (!font || !palette)
        return;
    // A copy, so the caller's record stays as it was if the dialog is cancelled.
    const TSaveFontPicturesDlgRec start = rec ? *rec : LoadSaveFontPicturesRec();
    TfmSaveFontPicturesDlg dialog(parent);
    dialog.SetRecord(start);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TSaveFontPicturesDlgRec chosen = dialog.Record();
    // Settings and the caller's record are both updated before the export starts, so the choices
    // are kept even when the export is cancelled or fails.
    StoreSaveFontPicturesRec(chosen);
    if (rec)
        *rec = chosen;
    ExportFontPicturesWithProgress(parent, font, palette, chosen);
}

} // namespace gs::gui
