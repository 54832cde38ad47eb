#pragma once
// The rows of the thumbnail list: one TBrowseData per row, five columns whose logical index is
// the column's kind (the header may show them in another order).
#include "features/browser/BrowseData.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

namespace gs::gui {

enum TFontColumn : int { fcName = 0, fcDescription = 1, fcThumbnail = 2, fcSize = 3, fcModified = 4, fcCount = 5 };

// Caption, default width and alignment of each column kind.
struct TColumnDefault {
    const char* caption;
    int width;
    bool rightAligned;
};
const TColumnDefault& ColumnDefault(int kind);

class TBrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows can be dragged out (as the files they show).
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TBrowseData* Entry(int row) const;
    int RowOf(const QString& fileName) const;
    void Insert(int row, std::unique_ptr<TBrowseData> entry);
    // Adds the entries after the last row, announced as one insertion.
    void Append(std::vector<std::unique_ptr<TBrowseData>> entries);
    void Remove(int row);
    void Clear();
    // Repaints a row.
    void RowChanged(int row);
    // Stable sort by `less`; selection and focus follow their rows.
    void Sort(const std::function<bool(const TBrowseData&, const TBrowseData&)>& less);

private:
    std::vector<std::unique_ptr<TBrowseData>> rows_;
};

} // namespace gs::gui
