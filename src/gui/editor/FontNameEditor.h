#pragma once
// "Edit Font Name": the three names a machine font carries (file header name, effect name, font
// header name). A lock, on when the program starts and shared by every editor until it ends, keeps
// the font header name equal to the file header name.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QToolButton;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TfmFontNameEditor : public QDialog {
    Q_OBJECT
public:
    TfmFontNameEditor(QWidget* parent, const TMachineFont& font);

    QLineEdit* FileHeaderEdit() const { return edFileHeadName_; }
    QLineEdit* EffectEdit() const { return edEffectName_; }
    QLineEdit* FontHeaderEdit() const { return edFontHeadName_; }
    QToolButton* LockButton() const { return bnLock_; }

    // The program-wide lock state.
    static bool Locked();
    static void SetLocked(bool locked);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyLock();
    void FileHeaderTyped(const QString& text);
    void FontHeaderTyped(const QString& text);
    void LockClicked(bool pressed);

    QLineEdit* edFileHeadName_ = nullptr;
    QLineEdit* edEffectName_ = nullptr;
    QLineEdit* edFontHeadName_ = nullptr;
    QLabel* lbFontheadName_ = nullptr;
    QToolButton* bnLock_ = nullptr;
    QString fileHeadName_; // what was last typed into each header edit (or the font's names)
    QString fontHeadName_;
    int updating_ = 0;
};

// Runs the dialog on the font. True on Ok with the three names; false (the names untouched) on
// Cancel or without a font.
bool EditFontName(QWidget* parent, const TMachineFont* font, std::string& fileHeaderName, std::string& fontHeaderName,
                  std::string& effectName);

} // namespace gs::gui
