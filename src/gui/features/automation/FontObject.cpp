/*
 * Turns bus requests for one font into calls on its editor, and the editor's window events into
 * bus signals. Property reads answer at once; work that may ask the user something (Save, Close,
 * hiding, SaveAsLyric without copy) marks the call delayed and goes through the server's
 * RunExclusive, with the reply sent from inside that work. The object outlives its editor, so
 * requests look it up through Editor(), and the delayed work does so again when it runs. Signals
 * leave through Emit under a path that rests on the number alone.
 */
#include "features/automation/FontObject.h"

#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/AutomationServer.h"
#include "features/automation/EditorWrites.h"
#include "features/lyric/LyricEditorOps.h"
#include "lyric/ConnectionString.h"

#include <QEvent>

namespace gs::gui::automation {

TChyronRasterFont::TChyronRasterFont(TAutomationServer& server, int number, TfmFontEditor* editor)
    : server_(server), number_(number), editor_(editor), window_(editor)
{
    // A null editor gives an object that watches nothing and answers like one whose editor has
    // closed.
    if (!editor)
        return;
    editor->installEventFilter(this);
    // QObject's destructor sends destroyed, when the editor part is already gone. The handler may
    // therefore use this object's number and server, but must not call anything on editor_.
    connect(editor, &QObject::destroyed, this, [this] { Emit("OnDestroy"); });
}

TChyronRasterFont::~TChyronRasterFont() = default;

QString TChyronRasterFont::Path() const { return FontPath(number_); }

// window_ has to be tested first: after the window is destroyed, editor_ is a stale address that a
// newer editor in the list may share, and IndexOf alone would then find the wrong one.
TfmFontEditor* TChyronRasterFont::Editor() const
{
    // A window whose close went through has left the list, even before Qt deletes it.
    return window_ && TFontEditors::Instance().IndexOf(editor_) >= 0 ? editor_ : nullptr;
}

const TInterfaceDef& TChyronRasterFont::Interface() const
{
    // The order fixes the positions that SaveAsLyric reads, from args[0] for the connection and
    // args[1] for the record up to args[6] for Save_Only_RGBChars. Moving an entry here means
    // changing those indexes too.
    static const std::vector<TArgDef> lyricTarget{
        {"ADO_ConnectionString", "s"},   {"ADO_RecNo", "i"},
        {"Pictures_FolderName", "s"},    {"Pictures_FileFormat", "i"},
        {"Pictures_Compression", "i"},   {"Pictures_ExtAttributes", "i"},
        {"Save_Only_RGBChars", "b"},
    };
    static const TInterfaceDef def{
        kFontInterface,
        {
            {"Name", "s", true},
            {"FileName", "s", false},
            {"FileFormat", "i", false},
            {"Modified", "b", true},
            {"Saved", "b", false},
            {"ADO_ConnectionString", "s", false},
            {"ADO_RecNo", "i", false},
            {"Visible", "b", true},
        },
        {
            {"Activate", {}, {}},
            {"Close", {{"SaveChanges", "i"}}, {}},
            {"Save", {}, {{"Result", "b"}}},
            {"SaveAsLyric", lyricTarget, {{"Result", "b"}, {"ADO_RecNo", "i"}}},
            {"SaveCopyAsLyric", lyricTarget, {{"Result", "b"}, {"ADO_RecNo", "i"}}},
            {"SaveAsInfinit", {{"FileName", "s"}}, {{"Result", "b"}}},
            {"SaveCopyAsInfinit", {{"FileName", "s"}}, {{"Result", "b"}}},
        },
        {"OnActivate", "OnChange", "OnShow", "OnHide", "OnDestroy"},
    };
    return def;
}

QVariant TChyronRasterFont::GetProperty(const QString& name)
{
    const TfmFontEditor* e = Editor();
    if (name == QLatin1String("Name"))
        return e ? EditorFontName(*e) : QString();
    if (name == QLatin1String("FileName"))
        return e ? e->DisplayName() : QString();
    const TFontDocument* doc = e ? e->Document() : nullptr;
    if (name == QLatin1String("FileFormat"))
        return doc ? int(doc->Format()) : 0;
    if (name == QLatin1String("Modified"))
        return doc ? doc->IsModified() : false;
    if (name == QLatin1String("Saved"))
        return doc ? doc->IsSaved() : false;
    if (name == QLatin1String("ADO_ConnectionString")) {
        // Any client on the bus may read this: a password stays with the program.
        return doc ? QString::fromStdString(ConnectionStringWithoutPassword(doc->Target().Connection.toStdString()))
                   : QString();
    }
    if (name == QLatin1String("ADO_RecNo"))
        return doc ? doc->Target().RecordNumber : -1;
    // Visible has no test of its own; a name not matched above ends here. A property added to the
    // table needs its branch before this line.
    return e ? e->isVisible() : false;
}

void TChyronRasterFont::SetProperty(const QString& name, const QVariant& value, const TCallPtr& call)
{
    TfmFontEditor* e = Editor();
    if (!e)
        return;
    if (name == QLatin1String("Name")) {
        // The signal depends on a real change: setting the same new name twice sends OnChange
        // once.
        if (SetEditorFontName(*e, value.toString()))
            Emit("OnChange");
    } else if (name == QLatin1String("Modified")) {
        if (SetEditorModified(*e, value.toBool()))
            Emit("OnChange");
    } else {
        SetVisible(value.toBool(), call);
    }
}

void TChyronRasterFont::CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call)
{
    TfmFontEditor* e = Editor();
    if (name == QLatin1String("Activate")) {
        if (e)
            BringEditorToFront(*e);
        call->Reply();
    } else if (name == QLatin1String("Close")) {
        Close(args[0].toInt(), call);
    } else if (name == QLatin1String("Save")) {
        // An untitled editor asks for a target first.
        call->Delay();
        // The work captures this and the call, not e, so an editor that closed before the work
        // runs gives false instead of a dangling pointer.
        server_.RunExclusive(call, [this, call] {
            TfmFontEditor* editor = Editor();
            call->Reply({editor ? editor->Save() : false});
        });
    } else if (name == QLatin1String("SaveAsLyric")) {
        SaveAsLyric(false, args, call);
    } else if (name == QLatin1String("SaveCopyAsLyric")) {
        SaveAsLyric(true, args, call);
    } else if (name == QLatin1String("SaveAsInfinit")) {
        // Result is false just when the editor is gone. An exception from the save leaves before
        // the reply below.
        if (e)
            e->Document()->SaveAsInfinit(args[0].toString());
        call->Reply({e != nullptr});
    } else if (name == QLatin1String("SaveCopyAsInfinit")) {
        if (e)
            e->Document()->SaveCopyAsInfinit(args[0].toString());
        call->Reply({e != nullptr});
    }
}

// Needs an open editor: SetProperty has tested for one, and the lines before the delayed part use
// e without a test.
void TChyronRasterFont::SetVisible(bool visible, const TCallPtr& call)
{
    TfmFontEditor* e = Editor();
    if (visible) {
        BringEditorToFront(*e);
        return;
    }
    if (!e->isVisible())
        return;
    // Hiding goes through the close decision, so a modified font asks first; the window then
    // ends hidden, not destroyed.
    call->Delay();
    server_.RunExclusive(call, [this, call] {
        // Closing can delete the editor, so it is held in a QPointer and tested again before each
        // later use.
        QPointer<TfmFontEditor> editor = Editor();
        if (editor && editor->isVisible()) {
            // HideDepth is one lower only while CloseWithMode runs. Both ways out, normal and by
            // exception, put it back, or later closes would see a shifted count.
            --editor->HideDepth;
            try {
                editor->CloseWithMode(-1);
            } catch (...) {
                if (editor)
                    ++editor->HideDepth;
                throw;
            }
            if (editor)
                ++editor->HideDepth;
        }
        call->Reply();
    });
}

void TChyronRasterFont::Close(int saveChanges, const TCallPtr& call)
{
    call->Delay();
    // The client gets its reply even when the editor has gone meanwhile; there is then nothing
    // left to close.
    server_.RunExclusive(call, [this, call, saveChanges] {
        if (TfmFontEditor* editor = Editor())
            editor->CloseWithMode(saveChanges);
        call->Reply();
    });
}

void TChyronRasterFont::SaveAsLyric(bool copy, const QVariantList& args, const TCallPtr& call)
{
    const QString connection = args[0].toString();
    const int givenRecord = args[1].toInt();
    const QString folder = args[2].toString();
    const int format = args[3].toInt();
    const int compression = args[4].toInt();
    const int extAttributes = args[5].toInt();
    const bool saveOnlyRGB = args[6].toBool();
    // Everything is captured by value because the non-copy work may run after this method has
    // returned, when the args reference can no longer be relied on.
    auto work = [=, this] {
        int record = givenRecord;
        TfmFontEditor* editor = Editor();
        if (!editor) {
            // The caller's own record number goes back with the failure: 12 given to a closed font
            // returns false and 12.
            call->Reply({false, record});
            return;
        }
        const TFontTarget target =
            LyricTarget(*editor, connection, record, folder, {format, compression, extAttributes, saveOnlyRGB});
        if (copy) {
            record = SaveCopyAsLyric(*editor, target);
        } else {
            // The qualification is needed, since the member of the same name hides the free
            // function. That call's result is not used, so the record number is read back from the
            // document's target after the save.
            gs::gui::SaveAsLyric(*editor, target);
            record = editor->Document()->Target().RecordNumber;
        }
        call->Reply({true, record});
    };
    if (copy) {
        work(); // never asks for anything
        return;
    }
    // An editor without a known record may ask for a pictures folder.
    call->Delay();
    server_.RunExclusive(call, work);
}

// Only watches: the base class returns false, so the editor still receives each event.
bool TChyronRasterFont::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // Spontaneous events come from the window system, for instance when the user minimises
            // or restores the window. Only a show or hide made by the program itself counts as
            // OnShow or OnHide.
            if (!event->spontaneous())
                Emit("OnShow");
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                Emit("OnHide");
            break;
        case QEvent::WindowActivate:
            Emit("OnActivate");
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TChyronRasterFont::Emit(const char* signalName)
{
    server_.EmitSignal(Path(), kFontInterface, QString::fromLatin1(signalName));
}

void BringEditorToFront(TfmFontEditor& editor) { editor.BringToFront(); }

} // namespace gs::gui::automation
