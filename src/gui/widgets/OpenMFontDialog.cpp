/*
 * Extends Qt's file dialog with a font preview that loads while the user browses, and offers two
 * functions that run it. A newly highlighted file goes through FileSelected to the loader; a timer
 * then drives Poll, which copies the loader's state into state_ and repaints only the part that
 * changed. The grid and the info strip paint from that copy and hold no font data of their own.
 * The timer runs from showEvent to done. After acceptance the chosen name is handed back and its
 * folder remembered, in one of the two functions only once the font has been read.
 */
#include "widgets/OpenMFontDialog.h"

#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "shell/AppSettings.h"
#include "shell/WaitCursor.h"
#include "widgets/EditorPalette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <qdrawutil.h>

namespace gs::gui {

namespace {

const QStringList& Filters()
{
    // The order matters: g_filterIndex counts positions in this list from 1.
    static const QStringList filters = {QStringLiteral("iNFiNiT! Machine Font Files (*.fnt .*)"),
                                        QStringLiteral("All Files (*)")};
    return filters;
}

// Kept for the run, as the file dialogs of the program do.
int g_filterIndex = 1;

void DrawChecker(QPainter& p, const QRect& r)
{
    // 8-pixel squares, pattern fixed to the painted surface.
    p.save();
    p.setClipRect(r);
    const int size = 8;
    // Both loops start on a multiple of 8 at or before the edge, e.g. 13 - 5 = 8, and the clip
    // trims the excess. For a negative edge the remainder is negative too, so the start moves
    // towards zero; the pixels skipped lie outside the surface.
    for (int y = r.top() - (r.top() % size); y <= r.bottom(); y += size)
        for (int x = r.left() - (r.left() % size); x <= r.right(); x += size)
            p.fillRect(x, y, size, size, ((x / size + y / size) & 1) ? QColor(192, 192, 192) : QColor(255, 255, 255));
    p.restore();
}

QPixmap QuestionMark(const QWidget* w)
{
    return w->style()->standardIcon(QStyle::SP_TitleBarContextHelpButton, nullptr, w).pixmap(16, 16);
}

QString KilobyteText(int64_t bytes, const char* prefix)
{
    // Rounds up, so 1025 bytes count as 2 KB. From 1000 KB on, the thousands are split off by
    // hand: 1500000 bytes give 1465, shown as 1, the locale's separator and 465. The three-digit
    // format keeps leading zeros, as in 1,005.
    const int64_t k = (bytes + 1023) / 1024;
    if (k < 1000)
        return QString::asprintf("%s%d KB", prefix, int(k));
    return QString::asprintf("%s%d", prefix, int(k / 1000)) + QLocale().groupSeparator() +
           QString::asprintf("%.3d KB", int(k % 1000));
}

} // namespace

TInfoStripLayout InfoStripLayout(const QFontMetrics& metrics)
{
    // The lines of the strip keep the rhythm of the original layout (names, a gap, size, status)
    // but take their heights from the font, so that no line runs into the next; the progress bar
    // is high enough to hold its own text.
    const int line = std::max(16, metrics.height());
    // With a font height of 16 the tops are 10, 26, 50 and 66, the bar covers rows 84 to 103, and
    // the strip becomes 111 high. Smaller results are raised to 100.
    TInfoStripLayout l;
    l.nameTop = 10;
    l.effectTop = l.nameTop + line;
    l.sizeTop = l.effectTop + line + line / 2;
    l.statusTop = l.sizeTop + line;
    l.bar = QRect(100, l.statusTop + line + 2, 200, std::max(12, metrics.height() + 4));
    l.height = std::max(100, l.bar.bottom() + 8);
    return l;
}

// ---- preview grid ----

class TMFontPreviewGrid : public QAbstractScrollArea {
public:
    explicit TMFontPreviewGrid(TOpenMFontDialog* dialog) : QAbstractScrollArea(dialog), dialog_(dialog)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A permanent scroll bar keeps the viewport width, and with it the column count,
        // independent of the scroll range.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setMinimumWidth(6 * TOpenMFontDialog::kCellWidth + 24);
        verticalScrollBar()->setSingleStep(TOpenMFontDialog::kCellHeight);
    }

    // At least 1 even in a very narrow viewport, because UpdateRange and paintEvent divide by it.
    int Columns() const { return std::max(1, viewport()->width() / TOpenMFontDialog::kCellWidth); }

    void UpdateRange()
    {
        // Rows needed for 192 cells, rounded up: 6 columns give 191 / 6 + 1 = 32 rows, or 1152
        // pixels. A viewport 400 high can then scroll by up to 752.
        const int range = (191 / Columns() + 1) * TOpenMFontDialog::kCellHeight;
        verticalScrollBar()->setRange(0, std::max(0, range - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        // The range depends on both viewport dimensions: the width sets the number of rows, the
        // height how many of them fit.
        UpdateRange();
    }

    void paintEvent(QPaintEvent*) override
    {
        // Everything is drawn into an off-screen image and shown in one step, which avoids flicker
        // while pictures arrive.
        QImage image(viewport()->size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Button));
        QPainter p(&image);
        const auto& st = dialog_->state_;
        const int cols = Columns();
        const int scroll = verticalScrollBar()->value();
        const QPixmap question = QuestionMark(this);
        for (int code = 0; code < 192; ++code) {
            // With 6 columns, code 13 falls in column 1 of row 2, so its cell starts at x = 30 and
            // y = 74 less the scroll position.
            const QRect cell((code % cols) * TOpenMFontDialog::kCellWidth + 2,
                             (code / cols) * TOpenMFontDialog::kCellHeight - scroll + 2, TOpenMFontDialog::kCellWidth,
                             TOpenMFontDialog::kCellHeight);
            if (!cell.intersects(image.rect()))
                continue;
            const QImage& pic = st.pictures[size_t(code)];
            // A picture takes precedence; a code marked present without a picture gets the
            // question mark, and any other code shows just its frame.
            if (!pic.isNull()) {
                QRect r(QPoint(0, 0), pic.size());
                r.moveCenter(cell.center());
                DrawChecker(p, r);
                p.drawImage(r.topLeft(), pic);
            } else if (st.present[size_t(code)]) {
                QRect r(0, 0, 16, 16);
                r.moveCenter(cell.center());
                p.drawPixmap(r.topLeft(), question);
            }
            qDrawShadePanel(&p, cell, palette(), true, 1);
        }
        // The painter has to finish with the image before the image is copied to the viewport.
        p.end();
        QPainter(viewport()).drawImage(0, 0, image);
    }

private:
    TOpenMFontDialog* dialog_;
};

// ---- info strip ----

class TMFontInfoStrip : public QWidget {
public:
    explicit TMFontInfoStrip(TOpenMFontDialog* dialog) : QWidget(dialog), dialog_(dialog)
    {
        // Taken from the same layout function that paintEvent uses, so that the text lines and the
        // progress bar fit in the strip.
        setFixedHeight(InfoStripLayout(QFontMetrics(font())).height);
        setMinimumWidth(360);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Button));
        QPainter p(&image);
        const auto& st = dialog_->state_;

        // Sample area.
        QRect sampleArea(16, (height() - 66) / 2, 66, 66);
        // The order of the tests decides what is shown: the sample itself, a crossed box when
        // there is none, a question mark while loading. Before anything is loaded only the frame
        // below is drawn.
        if (!st.sample.isNull()) {
            sampleArea = QRect(16, (height() - st.sample.height()) / 2, st.sample.width(), st.sample.height());
            p.drawImage(sampleArea.topLeft(), st.sample);
        } else if (st.noSample) {
            p.fillRect(sampleArea, QColor(224, 224, 224));
            p.setPen(Qt::black);
            p.drawLine(sampleArea.topLeft(), sampleArea.bottomRight());
            p.drawLine(sampleArea.topRight(), sampleArea.bottomLeft());
        } else if (st.loading) {
            p.fillRect(sampleArea, QColor(224, 224, 224));
            QRect r(0, 0, 16, 16);
            r.moveCenter(sampleArea.center());
            p.drawPixmap(r.topLeft(), QuestionMark(this));
        }
        qDrawShadePanel(&p, sampleArea.adjusted(-1, -1, 1, 1), palette(), true, 1);

        QFont bold = font();
        bold.setBold(true);
        const TInfoStripLayout layout = InfoStripLayout(QFontMetrics(font()));
        // drawText takes the baseline, not the top of the line, hence the ascent added to each
        // top.
        const int ascent = QFontMetrics(font()).ascent();
        p.setFont(bold);
        p.setPen(palette().color(QPalette::WindowText));
        const QString header = QString::fromStdString(st.fileHeaderName).trimmed();
        const QString effect = QString::fromStdString(st.effectName).trimmed();
        if (!header.isEmpty())
            p.drawText(100, layout.nameTop + ascent, header);
        if (!effect.isEmpty())
            p.drawText(100, layout.effectTop + ascent, effect);
        p.setFont(font());
        if (st.totalBytes > 1023)
            p.drawText(100, layout.sizeTop + ascent, KilobyteText(st.totalBytes, "FileSize: "));
        const QString status = dialog_->StatusLine();
        if (!status.isEmpty()) {
            p.setPen(dialog_->StatusIsError() ? QColor(200, 0, 0) : palette().color(QPalette::WindowText));
            p.drawText(100, layout.statusTop + ascent, status);
        }
        // Strictly between nothing and everything loaded; this also keeps the division below from
        // having a zero total.
        if (dialog_->progressVisible_ && st.loadedBytes > 0 && st.loadedBytes < st.totalBytes) {
            QStyleOptionProgressBar opt;
            opt.initFrom(this);
            opt.rect = layout.bar;
            opt.rect.setWidth(std::min(200, width() - 110));
            opt.minimum = 0;
            opt.maximum = 1000;
            // Progress in thousandths: 300000 of 1200000 bytes give 250.
            opt.progress = int(st.loadedBytes * 1000 / st.totalBytes);
            style()->drawControl(QStyle::CE_ProgressBar, &opt, &p, this);
            qDrawShadePanel(&p, opt.rect.adjusted(-1, -1, 1, 1), palette(), true, 1);
        }
        qDrawShadePanel(&p, rect(), palette(), true, 1);
        p.end();
        QPainter(this).drawImage(0, 0, image);
    }

private:
    TOpenMFontDialog* dialog_;
};

// ---- dialog ----

TOpenMFontDialog::TOpenMFontDialog(QWidget* parent, uint8_t quality, const TSubPalette* palette)
    : QFileDialog(parent), quality_(quality), loader_(CreatePreviewLoader())
{
    // Colour number 1, as the editors show a font (sub-palette 5).
    palette_ = palette ? *palette : EditorSubPalette(1);
    // The preview widgets are inserted into the dialog's own Qt layout, which a native dialog
    // would not show.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Fonts named by a dot and a number are hidden files on this system; they must show.
    setFilter(filter() | QDir::Hidden);
    setWindowTitle(QStringLiteral("Open a Machine Font"));
    setNameFilters(Filters());
    // The stored index is 0 when the accepted filter was not found in the list; the clamp turns
    // that into the first filter.
    selectNameFilter(Filters().value(std::clamp(g_filterIndex, 1, int(Filters().size())) - 1));

    grid_ = new TMFontPreviewGrid(this);
    grid_->setObjectName(QStringLiteral("PreviewGrid"));
    info_ = new TMFontInfoStrip(this);
    info_->setObjectName(QStringLiteral("InfoStrip"));
    if (auto* layout = qobject_cast<QGridLayout*>(this->layout())) {
        // Both counts are read before anything is added. The grid takes a new column at the right
        // over all existing rows, the strip a new row below that also spans the grid's column.
        const int rows = layout->rowCount();
        const int cols = layout->columnCount();
        layout->addWidget(grid_, 0, cols, rows, 1);
        layout->addWidget(info_, rows, 0, 1, cols + 1);
    }
    resize(820, 520);

    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TOpenMFontDialog::Poll);
    connect(this, &QFileDialog::currentChanged, this, &TOpenMFontDialog::FileSelected);
}

TOpenMFontDialog::~TOpenMFontDialog()
{
    // Poll uses the loader, so the timer stops first. The loader is then released while the other
    // members still exist.
    timer_.stop();
    loader_.reset();
}

void TOpenMFontDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    grid_->UpdateRange();
    timer_.start();
    // The file the dialog opens with (the editor's own font) is highlighted once its folder is
    // read, without a change of the current item: preview it all the same.
    QTimer::singleShot(0, this, [this] {
        // A file already reported by currentChanged has its preview under way and is left alone.
        if (!currentFile_.isEmpty())
            return;
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty())
            FileSelected(chosen.first());
    });
}

void TOpenMFontDialog::done(int result)
{
    // Polling ends however the dialog is closed, but the filter is remembered only when a file was
    // accepted.
    timer_.stop();
    if (result == QDialog::Accepted)
        g_filterIndex = int(Filters().indexOf(selectedNameFilter())) + 1;
    QFileDialog::done(result);
}

void TOpenMFontDialog::FileSelected(const QString& path)
{
    const QFileInfo info(path);
    // Folders, vanished files and the file already shown leave the current preview as it is.
    if (path == currentFile_ || !info.exists() || !info.isFile())
        return;
    // Set before the loader is started, so a file whose preview fails to start is not tried again
    // until another one has been selected.
    currentFile_ = path;
    // Cleared at once so that the previous font is not painted under the new selection; the
    // progress decision and its clock start afresh for each file.
    state_ = TFontPreviewState{};
    progressVisible_ = false;
    progressDecided_ = false;
    openTime_.start();
    try {
        // The cell size less 2, here 26 by 34, is the area inside a cell's one-pixel frame.
        loader_->Open(path.toStdString(), kCellWidth - 2, kCellHeight - 2, palette_, quality_);
    } catch (const std::exception&) {
        // A preview that cannot start leaves the dialog usable.
    }
    grid_->viewport()->update();
    info_->update();
}

void TOpenMFontDialog::Poll()
{
    if (QCoreApplication::closingDown())
        return;
    // Copied into a local first, because the comparisons below need the old state as well.
    TFontPreviewState next;
    loader_->CopyState(next);

    // Once shown, the bar's flag stays set until another file is selected.
    bool progress = progressVisible_;
    // Decided once the size is known: before, there is no telling how much is left.
    if (!progress && !progressDecided_ && next.loading && next.totalBytes > 0 && openTime_.isValid() &&
        openTime_.elapsed() > 1000) {
        progressDecided_ = true;
        // After more than a second the bar appears only if under 70 percent is loaded: at 600 of
        // 1000 bytes it does, at 800 it does not, and the question is not asked again for this
        // file.
        progress = next.loadedBytes * 100 < next.totalBytes * 70;
    }

    const bool infoChanged = next.finished != state_.finished || next.loading != state_.loading ||
                             next.fileHeaderName != state_.fileHeaderName || next.effectName != state_.effectName ||
                             next.statusText != state_.statusText || next.totalBytes != state_.totalBytes ||
                             next.loadedBytes != state_.loadedBytes || next.noSample != state_.noSample ||
                             next.sample.cacheKey() != state_.sample.cacheKey() || progress != progressVisible_;
    bool gridChanged = false;
    // One difference is enough, since the whole grid is repainted. Copies of an image share their
    // cacheKey, so no pixels need comparing.
    for (size_t i = 0; i < 192 && !gridChanged; ++i)
        gridChanged = next.present[i] != state_.present[i] || next.pictures[i].cacheKey() != state_.pictures[i].cacheKey();

    state_ = std::move(next);
    progressVisible_ = progress;
    if (infoChanged)
        info_->update();
    if (gridChanged)
        grid_->viewport()->update();
}

QString TOpenMFontDialog::StatusLine() const
{
    // A status text from the loader overrides the other states, and the same test makes
    // StatusIsError colour the line red.
    if (!state_.statusText.empty())
        return QString::fromStdString(state_.statusText);
    if (state_.finished)
        return QStringLiteral("Status: Loaded Ok.");
    if (state_.loading) {
        // Up to one percent no figure is shown, and an unknown total never reaches the division.
        // 500 of 2000 bytes read as 25%.
        if (state_.totalBytes <= 0 || state_.loadedBytes * 100 <= state_.totalBytes)
            return QStringLiteral("Status: Loading ...");
        return QString::asprintf("Status: Loading (%d%%)...", int(state_.loadedBytes * 100 / state_.totalBytes));
    }
    return {};
}

// ---- last folder ----

QString LastMachineFontDir() { return RememberedFolder(TRecentFolderKeys::MachineFont); }
void SetLastMachineFontDir(const QString& folder) { RememberFolder(TRecentFolderKeys::MachineFont, folder); }

namespace {

bool RunOpenDialog(QWidget* parent, const QString& initialFolder, QString& fileName, const TSubPalette* palette,
                   uint8_t quality)
{
    TOpenMFontDialog dialog(parent, quality, palette);
    const QString folder = initialFolder.isEmpty() ? LastMachineFontDir() : initialFolder;
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // The folder of an absolute file name replaces the remembered one but yields to an
        // explicit initialFolder. The directory is set before selectFile, which gets the bare name
        // only.
        if (info.isAbsolute() && initialFolder.isEmpty())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

} // namespace

bool ChooseMachineFontFile(QWidget* parent, const QString& initialFolder, QString& fileName,
                           const TSubPalette* palette, uint8_t quality)
{
    // The caller's name is the initial selection and stays unchanged when the dialog is cancelled.
    QString chosen = fileName;
    if (!RunOpenDialog(parent, initialFolder, chosen, palette, quality))
        return false;
    fileName = chosen;
    SetLastMachineFontDir(QFileInfo(chosen).absolutePath());
    return true;
}

bool OpenMachineFontDialog(QWidget* parent, std::unique_ptr<TMachineFont>& font, const QString& initialFolder,
                           QString& fileName, uint8_t quality, const TSubPalette* palette)
{
    QString chosen = fileName;
    if (!RunOpenDialog(parent, initialFolder, chosen, palette, quality))
        return false;
    {
        // The block limits the wait cursor object to the reading, also when that throws. In that
        // case fileName and the remembered folder keep their old values, while a font that was
        // null has already been created.
        TWaitCursor wait;
        if (!font)
            font = std::make_unique<TMachineFont>();
        TFileStream stream(chosen.toStdString(), FileMode::OpenRead);
        font->LoadFromStream(stream);
    }
    fileName = chosen;
    SetLastMachineFontDir(QFileInfo(chosen).absolutePath());
    return true;
}

} // namespace gs::gui
