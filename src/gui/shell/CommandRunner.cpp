/*
 * Runs a command and turns its exceptions into a result: EAbort gives false silently, a
 * std::exception gives false after its UTF-8 text is shown, and other types pass through to the
 * caller.
 */
#include "shell/CommandRunner.h"

#include "base/Exceptions.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace gs::gui {

bool RunReported(QWidget* window, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ReportFailure(window, e.what());
    }
    return false;
}

void ReportFailure(QWidget* window, const char* what)
{
    QMessageBox::critical(window, QApplication::applicationDisplayName(), QString::fromUtf8(what));
}

} // namespace gs::gui
