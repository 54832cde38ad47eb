#pragma once
// The chooser among many open editors ("&More Windows..." of the Window menu).
#include <QDialog>

class QListWidget;

namespace gs::gui {

class TfmFontEditor;

class TfmSelectEditor : public QDialog {
    Q_OBJECT
public:
    // Lists every open editor; the one after caller is pre-selected.
    explicit TfmSelectEditor(TfmFontEditor* caller);
    int ChosenIndex() const;
    QListWidget* List() const { return lbWindows_; }

private:
    QListWidget* lbWindows_ = nullptr;
};

} // namespace gs::gui
