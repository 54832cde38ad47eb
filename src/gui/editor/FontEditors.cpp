#include "editor/FontEditors.h"

#include "base/Stream.h"
#include "editor/FontEditor.h"
#include "editor/OpenMFontDialog.h"
#include "fonts/MachineFont.h"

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

std::function<void()>& LastEditorClosedHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Re-enables the commands of every editor once the events of a user action have been handled
// (and before anything else happens), like an idle handler.
class TIdleActions : public QObject {
public:
    TIdleActions() : QObject(qApp)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [] {
            for (TfmFontEditor* e : TFontEditors::Instance().List())
                e->UpdateActions();
        });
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

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString LastLyricConnectionString() { return g_lastLyricConnection; }
void SetLastLyricConnectionString(const QString& connection) { g_lastLyricConnection = connection; }

void SetLastEditorClosedHandler(std::function<void()> handler) { LastEditorClosedHandler() = std::move(handler); }

void NotifyLastEditorClosed()
{
    if (!qApp)
        return;
    QTimer::singleShot(0, qApp, [] {
        if (LastEditorClosedHandler() && TFontEditors::Instance().Count() == 0)
            LastEditorClosedHandler()();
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

void TFontEditors::Add(TfmFontEditor* editor)
{
    static QPointer<TIdleActions> idle;
    if (!idle && qApp)
        idle = new TIdleActions; // owned by the application object
    editors_.push_back(editor);
}

void TFontEditors::Remove(TfmFontEditor* editor)
{
    std::erase(editors_, editor);
}

void TFontEditors::ReapplyColors()
{
    for (TfmFontEditor* e : editors_)
        e->ApplyColor();
}

bool TFontEditors::ChooseInfinitFile(QString& fileName)
{
    return ChooseMachineFontFile(nullptr, QString(), fileName);
}

TfmFontEditor* TFontEditors::OpenInfinit(TfmFontEditor* editor, const QString& fileName, bool visible)
{
    auto font = std::make_unique<TMachineFont>();
    if (!fileName.isEmpty()) {
        TWaitCursor wait;
        TFileStream stream(fileName.toStdString(), FileMode::OpenRead);
        font->LoadFromStream(stream);
    } else {
        font->NewFont(1000);
    }
    if (!editor)
        editor = CreateEditor(std::move(font));
    else
        editor->ReplaceFont(std::move(font));
    editor->Modified = false;
    editor->Saved = !fileName.isEmpty();
    editor->SetFileFormat(ffInfinit);
    editor->FileName = fileName;
    struct Show {
        TfmFontEditor* editor;
        bool visible;
        ~Show()
        {
            if (visible)
                editor->show();
        }
    } show{editor, visible};
    editor->UpdateCaption();
    editor->Grid()->RebuildGrid();
    return editor;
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

TfmFontEditor* CreateEditor(std::unique_ptr<TMachineFont> font)
{
    return new TfmFontEditor(std::move(font));
}

} // namespace gs::gui
