/*
 * Serves the browser's file entries to Qt views as a flat table and owns them through unique_ptr.
 * Each change to rows_ is wrapped in the begin/end or layout signals that Qt requires, so attached
 * views and their persistent indexes stay in step. Entry is the common bounds check: it returns
 * null for a bad row, which data, Remove and RowChanged rely on.
 */
#include "features/browser/BrowseModel.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace gs::gui {

const TColumnDefault& ColumnDefault(int kind)
{
    static const TColumnDefault defaults[fcCount] = {
        {"Name", 68, false},
        {"Description", 136, false},
        {"Thumbnail", 200, false},
        {"Size", 62, true},
        {"Modified", 110, false},
    };
    // An out-of-range kind gets the nearest column's defaults, so the reference is valid for any
    // int.
    return defaults[std::clamp(kind, 0, fcCount - 1)];
}

int TBrowseModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TBrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fcCount;
}

QVariant TBrowseModel::data(const QModelIndex& index, int role) const
{
    const TBrowseData* e = Entry(index.row());
    if (!e || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case fcName: return QFileInfo(e->FileName).fileName();
    case fcDescription: return e->Info ? e->Info->Description() : QString();
    case fcSize: return e->SizeText;
    case fcModified: return e->DateText;
    // The thumbnail column ends here: it has no display text.
    default: return {};
    }
}

QVariant TBrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= fcCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(ColumnDefault(section).caption);
    if (role == Qt::TextAlignmentRole)
        return int((ColumnDefault(section).rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TBrowseModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

TBrowseData* TBrowseModel::Entry(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].get() : nullptr;
}

int TBrowseModel::RowOf(const QString& fileName) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->FileName == fileName)
            return int(i);
    return -1;
}

void TBrowseModel::Insert(int row, std::unique_ptr<TBrowseData> entry)
{
    // Clamped before beginInsertRows, because the row announced to the views must be the one
    // really inserted.
    row = std::clamp(row, 0, int(rows_.size()));
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, std::move(entry));
    endInsertRows();
}

void TBrowseModel::Append(std::vector<std::unique_ptr<TBrowseData>> entries)
{
    if (entries.empty())
        return;
    const int first = int(rows_.size());
    // Qt takes the last row inclusively: 3 entries added to 10 rows are announced as 10 to 12. An
    // empty batch would give a last row before the first, hence the early return above.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    for (auto& e : entries)
        rows_.push_back(std::move(e));
    endInsertRows();
}

void TBrowseModel::Remove(int row)
{
    if (!Entry(row))
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void TBrowseModel::Clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void TBrowseModel::RowChanged(int row)
{
    if (Entry(row))
        emit dataChanged(index(row, 0), index(row, fcCount - 1));
}

// Sorts row numbers first, while rows_ is still intact for `less` to read, and only then moves the
// entries. order[i] is the old row that goes to place i, and newRowOf is its inverse. Rows C, A, B
// sorted by name give order {1, 2, 0} and newRowOf {2, 0, 1}: C moves from row 0 to row 2.
void TBrowseModel::Sort(const std::function<bool(const TBrowseData&, const TBrowseData&)>& less)
{
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return less(*rows_[size_t(a)], *rows_[size_t(b)]); });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(rows_.size());
    std::vector<std::unique_ptr<TBrowseData>> sorted(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[size_t(order[i])] = int(i);
        sorted[i] = std::move(rows_[size_t(order[i])]);
    }
    rows_ = std::move(sorted);
    // Read after layoutAboutToBeChanged, since selection models may create persistent indexes in
    // answer to that signal. These indexes still hold old row numbers, which newRowOf translates.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << (i.isValid() ? index(newRowOf[size_t(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace gs::gui
