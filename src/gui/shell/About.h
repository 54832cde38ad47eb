#pragma once
// The about box: product name, version, maker and web link, refreshed by a one-second timer.
#include <QDialog>
#include <QTimer>

class QLabel;

namespace gs::gui {

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);
    QLabel* ProductName() const { return productName_; }
    QLabel* Version() const { return version_; }
    // What the timer does every second.
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    QLabel* productName_ = nullptr;
    QLabel* version_ = nullptr;
};

// "1.6" and the edition text (empty) as the version label shows them.
QString VersionLabelText();

} // namespace gs::gui
