/*
 * Shows the open font editors in a list and lets the user pick one. The rows are added in the
 * order of the shared editor list, so the chosen row serves as an index into that list for as long
 * as no editor is opened or closed meanwhile.
 */
#include "editor/SelectEditor.h"

#include "editor/FontEditor.h"
#include "editor/FontEditors.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace gs::gui {

TfmSelectEditor::TfmSelectEditor(TfmFontEditor* caller) : QDialog(caller)
{
    setWindowTitle(QStringLiteral("Select Font Editor Window"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(396, 279);
    auto* label = new QLabel(QStringLiteral("&Available Editors"), this);
    label->setGeometry(8, 6, 273, 16);
    lbWindows_ = new QListWidget(this);
    lbWindows_->setObjectName(QStringLiteral("lbWindows"));
    lbWindows_->setGeometry(8, 24, 273, 225);
    label->setBuddy(lbWindows_);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setGeometry(300, 24, 84, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(300, 56, 84, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the Ok button, so a double click and Ok share one path to accept.
    connect(lbWindows_, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);

    const auto& list = TFontEditors::Instance();
    for (int i = 0; i < list.Count(); ++i)
        lbWindows_->addItem(list.Items(i)->DisplayName());
    // Wraps around at the end: with three editors and the caller at index 2, (2 + 1) % 3 selects
    // row 0. The count test also keeps the modulo from dividing by zero.
    if (list.Count() > 0)
        lbWindows_->setCurrentRow((list.IndexOf(caller) + 1) % list.Count());
}

// Gives -1 when no row is current, as with an empty list.
int TfmSelectEditor::ChosenIndex() const
{
    return lbWindows_->currentRow();
}

} // namespace gs::gui
