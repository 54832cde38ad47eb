// The "Export for Web and Graphics" dialog and command.
#include "features/webexport/ExportWebDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "base/Exceptions.h"
#include "shell/AppSettings.h"
#include "shell/WaitCursor.h"

namespace gs::gui {

namespace {

// The index ties this table to kFormatTexts and to the dialog's formats_ boxes. A format that is
// added or moved must change in all three, and in the loops that count to 5.
constexpr TWebFormat kFormats[5] = {wfTtf, wfWoff2, wfCss, wfHtml, wfBMFont};
const char* const kFormatTexts[5] = {"Colour &OpenType (.ttf)", "&WOFF2 (.woff2)", "&CSS @font-face rule (.css)",
                                     "Sample &page (.html)", "&BMFont (.fnt, .xml and PNG atlas)"};

// Adding the edit to the row's layout makes the row widget its parent. BuddyOfRow relies on that
// parent to find the form row again.
QWidget* WithBrowse(QLineEdit* edit, QPushButton* button)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// The label of the row holding edit takes its Alt+letter to the edit, not to the row's box.
void BuddyOfRow(QFormLayout* form, QLineEdit* edit)
{
    // The form knows the row box as its field, not the edit inside it, so the label is looked up
    // through the edit's parent.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(edit->parentWidget())))
        label->setBuddy(edit);
}

} // namespace

// Reads the stored choices, which ExportFontForWeb puts into the dialog before showing it. Keys
// and defaults come from TExportWebKeys, the same place StoreExportWebRec uses, so a new choice
// needs a line in both functions.
TExportWebRec LoadExportWebRec()
{
    using K = TExportWebKeys;
    const TSettingsSection s(K::Section);
    TExportWebRec rec;
    try {
        rec.Formats = ParseWebFormats(s.Get(K::Formats).toStdString());
    } catch (const Exception&) {
        // A format list that cannot be parsed must not keep the dialog from opening, so it falls
        // back to the full set.
        rec.Formats = wfAll;
    }
    rec.Map_File = s.Get(K::MapFile);
    rec.Output_Folder = s.Get(K::OutputFolder);
    rec.Sample_Text = s.Get(K::SampleText);
    rec.Padding = s.Get(K::Padding);
    rec.No_SVG = s.Get(K::NoSvg);
    return rec;
}

void StoreExportWebRec(const TExportWebRec& rec)
{
    using K = TExportWebKeys;
    TSettingsSection s(K::Section);
    s.Set(K::Formats, QString::fromStdString(WebFormatsText(rec.Formats)));
    s.Set(K::MapFile, rec.Map_File);
    s.Set(K::OutputFolder, rec.Output_Folder);
    s.Set(K::SampleText, rec.Sample_Text);
    s.Set(K::Padding, rec.Padding);
    s.Set(K::NoSvg, rec.No_SVG);
}

TfmExportWebDialog::TfmExportWebDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmExportWeb"));
    setWindowTitle(QStringLiteral("Export for Web and Graphics"));
    auto* layout = new QVBoxLayout(this);

    auto* formatBox = new QGroupBox(QStringLiteral("Formats"), this);
    auto* formatLayout = new QVBoxLayout(formatBox);
    for (int i = 0; i < 5; ++i) {
        formats_[i] = new QCheckBox(QString::fromLatin1(kFormatTexts[i]), formatBox);
        formats_[i]->setObjectName(QStringLiteral("ckFormat%1").arg(QString::fromStdString(WebFormatsText(kFormats[i]))));
        formatLayout->addWidget(formats_[i]);
        // UpdateStates reads controls that are created further down, so no box may be checked in
        // this constructor until they exist.
        connect(formats_[i], &QCheckBox::toggled, this, &TfmExportWebDialog::UpdateStates);
    }
    noSvg_ = new QCheckBox(QStringLiteral("Lea&ve out the SVG glyphs (about half the size; Firefox then shows no colour)"),
                           formatBox);
    noSvg_->setObjectName(QStringLiteral("ckNoSvg"));
    formatLayout->addWidget(noSvg_);
    layout->addWidget(formatBox);

    auto* form = new QFormLayout;
    outputFolder_ = new QLineEdit(this);
    outputFolder_->setObjectName(QStringLiteral("edOutputFolder"));
    auto* browseFolder = new QPushButton(QStringLiteral("B&rowse..."), this);
    form->addRow(QStringLiteral("Output fo&lder:"), WithBrowse(outputFolder_, browseFolder));
    BuddyOfRow(form, outputFolder_);
    mapFile_ = new QLineEdit(this);
    mapFile_->setObjectName(QStringLiteral("edMapFile"));
    mapFile_->setPlaceholderText(QStringLiteral("32-126 and 160-191 as Unicode"));
    auto* browseMap = new QPushButton(QStringLiteral("Brow&se..."), this);
    form->addRow(QStringLiteral("Code &map file:"), WithBrowse(mapFile_, browseMap));
    BuddyOfRow(form, mapFile_);
    sample_ = new QLineEdit(this);
    sample_->setObjectName(QStringLiteral("edSampleText"));
    form->addRow(QStringLiteral("Sample te&xt:"), sample_);
    padding_ = new QSpinBox(this);
    padding_->setObjectName(QStringLiteral("sePadding"));
    // The limits come from the settings key, so the box and the stored value share one range.
    padding_->setRange(TExportWebKeys::Padding.Min, TExportWebKeys::Padding.Max);
    padding_->setSuffix(QStringLiteral(" px"));
    form->addRow(QStringLiteral("Atlas pa&dding:"), padding_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("&Export"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Ca&ncel"));
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so this connection reaches the override below, which runs the
    // exporter before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(outputFolder_, &QLineEdit::textChanged, this, &TfmExportWebDialog::UpdateStates);
    connect(browseFolder, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Output Folder"),
                                                                 outputFolder_->text(),
                                                                 QFileDialog::DontUseNativeDialog);
        // Cancelling the folder dialog returns an empty string, which must not wipe the folder
        // already entered.
        if (!folder.isEmpty())
            outputFolder_->setText(QDir::toNativeSeparators(folder));
    });
    connect(browseMap, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Code Map File"), mapFile_->text(),
                                                          QStringLiteral("Code map files (*.map *.txt);;All files (*)"),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (!file.isEmpty())
            mapFile_->setText(QDir::toNativeSeparators(file));
    });
    // The rows are put together after their widgets were made: Tab follows the screen.
    QWidget* order[] = {formats_[0], formats_[1], formats_[2],  formats_[3], formats_[4], noSvg_,
                        outputFolder_, browseFolder, mapFile_, browseMap, sample_,
                        padding_,    ok_,          buttons->button(QDialogButtonBox::Cancel)};
    // setTabOrder links one pair at a time, so the chain has to be built from the first widget to
    // the last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(520, sizeHint().height());
    // No signal has fired yet, so the first state is set by hand: with no format checked and no
    // folder, Export starts disabled.
    UpdateStates();
}

// Finds the box by searching kFormats for an exact match. A value that is not one of the five
// single formats, such as a combination of two, gives null.
QCheckBox* TfmExportWebDialog::FormatBox(TWebFormat format) const
{
    for (int i = 0; i < 5; ++i)
        if (kFormats[i] == format)
            return formats_[i];
    return nullptr;
}

void TfmExportWebDialog::SetRecord(const TExportWebRec& rec)
{
    // Formats is a set of bits, and a box is checked when its own bit is set.
    for (int i = 0; i < 5; ++i)
        formats_[i]->setChecked(rec.Formats & kFormats[i]);
    mapFile_->setText(rec.Map_File);
    outputFolder_->setText(rec.Output_Folder);
    sample_->setText(rec.Sample_Text);
    padding_->setValue(rec.Padding);
    noSvg_->setChecked(rec.No_SVG);
    // The signals above fire only for values that really change, so a record equal to what is on
    // screen still needs this call.
    UpdateStates();
}

TExportWebRec TfmExportWebDialog::Record() const
{
    TExportWebRec rec;
    // A new record starts with wfAll, so the bits must be cleared before those of the checked
    // boxes are added.
    rec.Formats = 0;
    for (int i = 0; i < 5; ++i)
        if (formats_[i]->isChecked())
            rec.Formats |= kFormats[i];
    // Blanks around the two paths are dropped, so a folder of spaces counts as empty and keeps
    // Export disabled. The sample text is taken as typed.
    rec.Map_File = mapFile_->text().trimmed();
    rec.Output_Folder = outputFolder_->text().trimmed();
    rec.Sample_Text = sample_->text();
    rec.Padding = padding_->value();
    rec.No_SVG = noSvg_->isChecked();
    return rec;
}

// Export needs at least one format and a folder. The other controls follow the formats that use
// them: the sample text goes with the page, the padding with the atlas, and the SVG choice with
// either font file. A disabled control keeps its value, and Record still returns it.
void TfmExportWebDialog::UpdateStates()
{
    const TExportWebRec rec = Record();
    ok_->setEnabled(rec.Formats != 0 && !rec.Output_Folder.isEmpty());
    sample_->setEnabled(rec.Formats & wfHtml);
    padding_->setEnabled(rec.Formats & wfBMFont);
    noSvg_->setEnabled(rec.Formats & (wfTtf | wfWoff2));
}

// Without an exporter the dialog closes as usual. With one, a false result skips QDialog::accept,
// so the dialog stays open with its fields untouched.
void TfmExportWebDialog::accept()
{
    if (!exporter_ || exporter_())
        QDialog::accept();
}

// The hooks keep the parent pointer, so the parent must outlive them.
TExportWebHooks DefaultExportWebHooks(QWidget* parent)
{
    TExportWebHooks hooks;
    hooks.RunDialog = [](TfmExportWebDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    hooks.AskOpenPage = [parent](const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Export for Web and Graphics"), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };
    hooks.ShowError = [parent](const QString& text) {
        // Over the dialog, which stays open.
        QWidget* over = QApplication::activeModalWidget();
        QMessageBox::critical(over ? over : parent, QStringLiteral("Export for Web and Graphics"), text);
    };
    hooks.OpenPage = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    return hooks;
}

std::optional<TWebExportResult> ExportFontForWeb(QWidget* parent, const TMachineFont& font, const TSubPalette* palette,
                                                 const QString& baseName, const TExportWebHooks& hooks)
{
    TfmExportWebDialog dialog(parent);
    dialog.SetRecord(LoadExportWebRec());
    // Both are filled by the exporter while the dialog runs and read after it has closed, so they
    // are declared outside the lambda, which captures them by reference.
    TExportWebRec rec;
    TWebExportResult result;
    dialog.SetExporter([&] {
        rec = dialog.Record();
        // Stored before the export starts, so the choices are kept even when the export fails or
        // the user then cancels.
        StoreExportWebRec(rec);
        TWebExportOptions options;
        options.Formats = rec.Formats;
        options.OutDir = rec.Output_Folder.toStdString();
        options.BaseName = baseName.toStdString();
        options.Sample = rec.Sample_Text.toStdString();
        options.Padding = rec.Padding;
        options.Svg = !rec.No_SVG;
        try {
            // The wait cursor belongs to the try block and is gone before the catch shows its
            // message.
            TWaitCursor wait;
            // Without a file, the map stays as TWebExportOptions sets it up.
            if (!rec.Map_File.isEmpty())
                options.Map.ApplyFile(rec.Map_File.toStdString());
            result = ExportForWeb(font, palette, options);
        } catch (const std::exception& e) {
            hooks.ShowError(QString::fromStdString(e.what()));
            // False keeps the dialog open. The next press of Export reads the controls afresh and
            // builds new options.
            return false;
        }
        return true;
    });
    // Cancelling gives no result, also after one or more failed tries.
    if (!hooks.RunDialog(dialog))
        return std::nullopt;
    // The question about opening the page makes sense only when a page was among the chosen
    // formats. For other formats the command ends without a message.
    if (rec.Formats & wfHtml) {
        const QString page = QDir(rec.Output_Folder).filePath(baseName + ".html");
        QString text = QStringLiteral("%1 characters exported to %2.").arg(result.Glyphs).arg(rec.Output_Folder);
        // Characters without a Unicode code are mentioned only when there are some.
        if (!result.Unmapped.empty())
            text += QStringLiteral(" %1 characters stand for no Unicode character and were left out.")
                        .arg(result.Unmapped.size());
        text += QStringLiteral("\n\nOpen the sample page in the browser?");
        if (hooks.AskOpenPage(text))
            hooks.OpenPage(page);
    }
    return result;
}

} // namespace gs::gui
