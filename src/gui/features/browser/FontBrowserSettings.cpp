// The font browser's settings section and its window placement.
#include "features/browser/BrowseModel.h"
#include "features/browser/FontBrowser.h"
#include "features/browser/FontBrowserKeys.h"
#include "features/browser/TNListView.h"
#include "shell/AppSettings.h"
#include "shell/WindowPlacement.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace gs::gui {

void TfmFontBrowser::LoadSettings()
{
    using K = TFontBrowserKeys;
    const TSettingsSection s(K::Section);
    QHeaderView* header = list_->header();
    const int clientWidth = width();
    for (int kind = 0; kind < fcCount; ++kind)
        header->resizeSection(kind, s.Get(K::ColumnWidth(kind).Within(1, clientWidth - 1)));
    // Without a width of their own the file names and dates get the room their texts take.
    fitName_ = !s.Find(K::ColumnWidth(fcName).Within(1, clientWidth - 1));
    fitModified_ = !s.Find(K::ColumnWidth(fcModified).Within(1, clientWidth - 1));
    FitColumnsToContents(0, list_->model()->rowCount() - 1);
    // Positions are applied one column at a time in the default order.
    for (int kind = 0; kind < fcCount; ++kind) {
        const int position = header->visualIndex(kind);
        header->moveSection(position, s.Get(K::ColumnOrder(kind).Defaulting(position)));
    }
    const int split = s.Get(K::SplitPos.Within(K::kSplitterMinimum, clientWidth - K::kSplitterMinimum));
    splitter_->setSizes({split, std::max(K::kSplitterMinimum, clientWidth - split - splitter_->handleWidth())});
    sizeIndex_ = s.Get(K::ThumbnailSize);
    list_->SetSizeIndex(sizeIndex_);
    sortOrder_ = s.Get(K::ListOrder);
    sortReverse_ = s.Get(K::ListReverseOrder);
    const QString destination = DeepestExistingFolder(s.Get(K::DestinationPath));
    if (!destination.isEmpty())
        destination_ = destination;
    lastPath_ = DeepestExistingFolder(s.Get(K::LastPath));

    // Placement: a saved rectangle counts only when it is large enough and lies on some screen.
    if (const auto stored = ReadWindowPlacement(s)) {
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(stored->Rect);
        if (stored->Rect.width() >= 300 && stored->Rect.height() >= 200 && onScreen) {
            placement_ = stored->Rect;
            maximizeAtShow_ = stored->Maximized;
        }
    }
    UpdateActions();
}

namespace {

// Room for a text in a cell of the list: its delegate draws 4 pixels in and keeps 4 free.
int CellWidthFor(const QFontMetrics& fm, const QString& text)
{
    return fm.horizontalAdvance(text) + 12;
}

} // namespace

void TfmFontBrowser::FitColumnsToContents(int firstRow, int lastRow)
{
    if (!fitName_ && !fitModified_)
        return;
    QHeaderView* header = list_->header();
    const QFontMetrics fm(list_->font());
    const QScopedValueRollback<bool> fitting(fitting_, true);
    if (fitModified_) {
        // Every date takes the width of the widest one this locale writes.
        int widest = CellWidthFor(fm, QString::fromLatin1(ColumnDefault(fcModified).caption));
        for (const QDate day : {QDate(2026, 12, 28), QDate(2026, 10, 30), QDate(2026, 9, 9)})
            for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
                widest = std::max(widest, CellWidthFor(fm, FontDateText(QDateTime(day, time))));
        if (header->sectionSize(fcModified) < widest)
            header->resizeSection(fcModified, widest);
    }
    if (fitName_) {
        int widest = header->sectionSize(fcName);
        for (int row = std::max(0, firstRow); row <= lastRow; ++row)
            widest = std::max(widest, CellWidthFor(fm, list_->model()->index(row, fcName).data().toString()));
        // A very long name does not push the other columns out of sight.
        widest = std::min(widest, std::max(ColumnDefault(fcName).width, list_->viewport()->width() / 2));
        if (header->sectionSize(fcName) < widest)
            header->resizeSection(fcName, widest);
    }
}

void TfmFontBrowser::SaveSettings() const
{
    using K = TFontBrowserKeys;
    TSettingsSection s(K::Section);
    const QHeaderView* header = list_->header();
    for (int kind = 0; kind < fcCount; ++kind) {
        s.Set(K::ColumnWidth(kind), header->sectionSize(kind));
        s.Set(K::ColumnOrder(kind), header->visualIndex(kind));
    }
    s.Set(K::SplitPos, splitter_->sizes().value(0, K::SplitPos.Default));
    s.Set(K::ThumbnailSize, sizeIndex_);
    s.Set(K::ListOrder, sortOrder_);
    s.Set(K::ListReverseOrder, sortReverse_);
    const QString shown = CurrentFolder();
    if (!shown.isEmpty())
        s.Set(K::LastPath, shown);
    if (!destination_.isEmpty())
        s.Set(K::DestinationPath, destination_);
    SaveWindowPlacement(*this, s);
}

void TfmFontBrowser::PlaceWindow()
{
    if (placement_.isValid()) {
        setGeometry(placement_);
        if (maximizeAtShow_)
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    resize(655, 493);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size().isValid() ? frameGeometry().size() : size();
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
}

} // namespace gs::gui
