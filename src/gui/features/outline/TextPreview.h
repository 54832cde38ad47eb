#pragma once
// Window -> "Text Preview": a line the user types, set with the pictures of an editor's font side
// by side (each at its own width; a code without a picture as a thin empty box), zoomed 1x-8x
// over a chosen background. It follows the font: every edit shows at once. The text, zoom and
// background are remembered in the "TextPreview" section.
#include "editor/FontEditor.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gs::gui {

class TfmFontEditor;
class TTextLineView;

class TfmTextPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfmTextPreview(TfmFontEditor& editor);
    ~TfmTextPreview() override;

    TfmFontEditor* Editor() const { return editor_; }
    TTextLineView* View() const { return view_; }
    void SetText(const QString& text);
    QString Text() const;
    void SetZoom(int zoom);
    // 0 chessboard, 1 black, 2 white, 3 the colour.
    void SetBackground(int background, QColor color = {});
    // Sets the line again from the font's present pictures.
    void Rebuild();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SaveSettings() const;

    QPointer<TfmFontEditor> editor_;
    QLineEdit* text_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QComboBox* background_ = nullptr;
    QPushButton* colorButton_ = nullptr;
    QColor color_ = QColor(0, 0, 128);
    TTextLineView* view_ = nullptr;
};

// The Window menu command: the editor's text preview, made on first use, shown and raised.
TfmTextPreview* ShowTextPreview(TfmFontEditor& editor);

// Adds File -> "New Font from Outline Font..." and Window -> "Text Preview" to the editors' menus.
void RegisterOutlineCommands();

} // namespace gs::gui
