#pragma once
// The connection dialog: builds a connection string field by field and tests it.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace gs::gui {

class TfmConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfmConnectionDialog(QWidget* parent = nullptr);
    void SetConnectionString(const QString& connection);
    QString ConnectionString() const;
    // Opens the connection and finds the layout; true and a note, or false and the error.
    bool TestConnection(QString& message) const;

    QComboBox* cbProvider = nullptr;
    QLineEdit* edFile = nullptr;
    QLineEdit* edHost = nullptr;
    QSpinBox* sePort = nullptr;
    QLineEdit* edDatabase = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edOdbc = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnTest = nullptr;

private:
    QStackedWidget* pages_ = nullptr;
};

// The connection dialog on a string; on OK the string becomes the edited one.
bool ConnectionDialog(QWidget* owner, QString& connection);

} // namespace gs::gui
