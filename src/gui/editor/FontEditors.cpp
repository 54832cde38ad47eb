#include "editor/FontEditors.h"

#include "widgets/OpenMFontDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace gs::gui {

namespace {

QString g_lastLyricConnection;

std::function<bool(const TfmFontEditor*)>& AutomationHoldTest()
{
    static std::function<bool(const TfmFontEditor*)> test;
    return test;
}

// Re-enables the commands of every editor once the events of a user action have been handled
// (and before anything else happens), like an idle handler.
class TIdleActions : public QObject {
public:
    TIdleActions() : QObject(qApp)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [] { TFontEditors::Instance().UpdateAllActions(); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::KeyPress:
        case QEvent::WindowActivate:
        case QEvent::Drop:
        case QEvent::Close:
            if (!timer_.isActive())
                timer_.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTimer timer_;
};

} // namespace

QString LastLyricConnectionString() { return g_lastLyricConnection; }
void SetLastLyricConnectionString(const QString& connection) { g_lastLyricConnection = connection; }

void NotifyLastEditorClosed()
{
    if (!qApp)
        return;
    QTimer::singleShot(0, qApp, [] {
        if (TFontEditors::Instance().Count() == 0)
            emit TFontEditors::Instance().Signals().lastEditorClosed();
    });
}

void SetAutomationHoldTest(std::function<bool(const TfmFontEditor*)> test) { AutomationHoldTest() = std::move(test); }

bool HeldByAutomation(const TfmFontEditor* editor) { return AutomationHoldTest() && AutomationHoldTest()(editor); }

TFontEditors& TFontEditors::Instance()
{
    static TFontEditors instance;
    return instance;
}

TfmFontEditor* TFontEditors::Items(int index) const
{
    return index >= 0 && index < Count() ? editors_[size_t(index)] : nullptr;
}

int TFontEditors::IndexOf(const TfmFontEditor* editor) const
{
    for (size_t i = 0; i < editors_.size(); ++i)
        if (editors_[i] == editor)
            return int(i);
    return -1;
}

void TFontEditors::Add(TfmFontEditor* editor, IEditorListEntry* entry)
{
    static QPointer<TIdleActions> idle;
    if (!idle && qApp)
        idle = new TIdleActions; // owned by the application object
    editors_.push_back(editor);
    entries_.push_back(entry);
}

void TFontEditors::Remove(TfmFontEditor* editor)
{
    for (size_t i = 0; i < editors_.size(); ++i)
        if (editors_[i] == editor) {
            editors_.erase(editors_.begin() + ptrdiff_t(i));
            entries_.erase(entries_.begin() + ptrdiff_t(i));
            return;
        }
}

void TFontEditors::UpdateAllActions()
{
    for (IEditorListEntry* e : std::vector<IEditorListEntry*>(entries_))
        e->UpdateActions();
}

void TFontEditors::ReapplyColors()
{
    for (IEditorListEntry* e : std::vector<IEditorListEntry*>(entries_))
        e->ApplyColor();
}

bool TFontEditors::ChooseInfinitFile(QString& fileName)
{
    return ChooseMachineFontFile(nullptr, QString(), fileName);
}

bool TFontEditors::LyricAvailable() const
{
    return lyricOps_.SaveAs && lyricOps_.SaveToTarget && lyricOps_.ChooseAndOpen;
}

bool TFontEditors::LyricNotAvailable(QWidget* parent)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(),
                             QStringLiteral("Lyric fonts are not available in this build."));
    return false;
}

} // namespace gs::gui
