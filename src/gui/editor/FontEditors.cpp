#include "editor/FontEditors.h"

#include "widgets/OpenMFontDialog.h"
#include "widgets/PictureTransfer.h"

#include <QApplication>
#include <QClipboard>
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

// The one trigger of the editors' command enabling: every editor re-enables its commands once
// the events of a user action have been handled (and before anything else happens), like an idle
// handler; a change of the system clipboard re-enables their paste commands at once.
class TIdleActions : public QObject {
public:
    TIdleActions() : QObject(qApp)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [] { TFontEditors::Instance().UpdateAllActions(); });
        qApp->installEventFilter(this);
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, this,
                             [] { TFontEditors::Instance().UpdateAllClipboardCommands(); });
        // Qt on X11 (through XFixes) and offscreen signals every change, also another program's.
        // On macOS another program's change is told only when this program is activated: there
        // the clipboard is still looked at every 100 ms.
        if (QGuiApplication::platformName() == QLatin1String("cocoa")) {
            poll_.setInterval(100);
            QObject::connect(&poll_, &QTimer::timeout, this, [this] {
                const bool picture = ClipboardHasPicture();
                if (picture != hadPicture_) {
                    hadPicture_ = picture;
                    TFontEditors::Instance().UpdateAllClipboardCommands();
                }
            });
            poll_.start();
        }
    }

    void Request()
    {
        if (!timer_.isActive())
            timer_.start();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::Drop:
        case QEvent::Close:
            Request();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTimer timer_;
    QTimer poll_;
    bool hadPicture_ = false;
};

QPointer<TIdleActions>& IdleActions()
{
    static QPointer<TIdleActions> idle;
    return idle;
}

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
    if (!IdleActions() && qApp)
        IdleActions() = new TIdleActions; // owned by the application object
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

void TFontEditors::UpdateAllClipboardCommands()
{
    for (IEditorListEntry* e : std::vector<IEditorListEntry*>(entries_)) {
        try {
            e->UpdateClipboardCommands();
        } catch (...) {
            // A clipboard that cannot be read leaves this editor's paste commands as they were.
        }
    }
}

void TFontEditors::RequestActionsUpdate()
{
    if (IdleActions())
        IdleActions()->Request();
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
