#include "shell/DialogFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace gs::gui {

namespace {

// The window that a dialog just closed over, until it has the focus back.
QPointer<QWidget>& PendingOpener()
{
    static QPointer<QWidget> opener;
    return opener;
}

bool MayActivate(const QWidget* opener)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return opener && opener->isVisible() && !opener->isMinimized() && (!modal || modal == opener);
}

class TDialogFocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new dialog takes the focus itself: no return to an earlier opener then.
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) &&
            static_cast<QWidget*>(watched)->isWindow())
            PendingOpener() = nullptr;
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->isModal() && dialog->parentWidget()) {
                QWidget* opener = dialog->parentWidget()->window();
                if (MayActivate(opener)) {
                    PendingOpener() = opener;
                    opener->activateWindow();
                    // The window manager picks its own window once the dialog is unmapped, and
                    // refuses a request older than that choice: ask again after it.
                    QTimer::singleShot(300, opener, [opener] {
                        if (PendingOpener() != opener)
                            return;
                        PendingOpener() = nullptr;
                        if (MayActivate(opener) && !opener->isActiveWindow())
                            opener->activateWindow();
                    });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallDialogFocusReturn()
{
    static TDialogFocusReturn* filter = nullptr;
    if (filter)
        return;
    filter = new TDialogFocusReturn(qApp);
    qApp->installEventFilter(filter);
}

void CancelDialogFocusReturn() { PendingOpener() = nullptr; }

} // namespace gs::gui
