#include "shell/FileDialogColumns.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace gs::gui {

namespace {

const char* const kFitted = "glyphsmithColumnsFitted";

// Widens the columns after the name to what their texts and captions need.
void Widen(QTreeView* view)
{
    QHeaderView* header = view->header();
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // (public in the item view, protected in the tree view that overrides it)
        const int wanted = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column));
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
}

class TFileDialogColumns : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && dialog->isWindow())
                FitFileDialogColumns(*dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitFileDialogColumns(QFileDialog& dialog)
{
    if (dialog.property(kFitted).toBool())
        return;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return; // a native dialog sizes its own columns
    dialog.setProperty(kFitted, true);
    // Each folder's rows arrive after the folder is read, and more show when the filter changes:
    // the columns follow, once the model has settled.
    auto* later = new QTimer(view);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, view, [view] { Widen(view); });
    const auto widenSoon = [later] { later->start(); };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, later, widenSoon);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, later, widenSoon);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, later, widenSoon);
    QObject::connect(model, &QAbstractItemModel::dataChanged, later, widenSoon);
    widenSoon();
}

void InstallFileDialogColumns()
{
    static TFileDialogColumns* filter = nullptr;
    if (filter)
        return;
    filter = new TFileDialogColumns(qApp);
    qApp->installEventFilter(filter);
}

} // namespace gs::gui
