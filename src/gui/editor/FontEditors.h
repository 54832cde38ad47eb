#pragma once
// The program-wide list of open font editors, in creation order, and the file operations that
// create editors or load fonts into them. The list knows an editor only through the narrow
// IEditorListEntry; the window's own header builds on this one, never the other way round.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TfmFontEditor;

// What the list asks of an open editor.
class IEditorListEntry {
public:
    // Re-enables the editor's commands (the idle handler of every editor runs it).
    virtual void UpdateActions() = 0;
    // Re-enables only the paste commands (the system clipboard changed).
    virtual void UpdateClipboardCommands() = 0;
    // Applies the editor's colour number again (after the palettes changed).
    virtual void ApplyColor() = 0;

protected:
    ~IEditorListEntry() = default;
};

// Lyric font operations. They are installed by the Lyric support; until then every Lyric
// command says that Lyric fonts are not available and changes nothing.
struct TLyricFileOps {
    // Interactive "save as Lyric font"; true on success (the editor's target then is the record).
    std::function<bool(TfmFontEditor& editor)> SaveAs;
    // Blind save to the editor's own Lyric target; raises on failure.
    std::function<void(TfmFontEditor& editor)> SaveToTarget;
    // Chooses a record, starting from the source editor's connection string and record number,
    // and opens it into target (null: a new editor); false when cancelled.
    std::function<bool(TfmFontEditor& source, TfmFontEditor* target)> ChooseAndOpen;
};

// What the editor list announces; the program connects to it.
class TEditorListSignals : public QObject {
    Q_OBJECT

signals:
    // The last editor has been destroyed. Queued, never inside the editor's destructor.
    void lastEditorClosed();
};

class TFontEditors {
public:
    static TFontEditors& Instance();

    int Count() const { return int(editors_.size()); }
    TfmFontEditor* Items(int index) const;
    int IndexOf(const TfmFontEditor* editor) const;
    const std::vector<TfmFontEditor*>& List() const { return editors_; }

    // Every open editor re-applies the colour number of its colour box.
    void ReapplyColors();
    // Every open editor re-enables its commands.
    void UpdateAllActions();
    // Every open editor re-enables its paste commands (the system clipboard changed).
    void UpdateAllClipboardCommands();
    // Every editor re-enables its commands once the events at hand have been handled (the one idle trigger, which user
    // actions and clipboard changes also start).
    void RequestActionsUpdate();

    // Runs the machine-font open dialog; fileName is the initial name and receives the choice.
    bool ChooseInfinitFile(QString& fileName);

    // Reads the file into a new font and gives it to editor (a new editor when null); an empty
    // name gives a new blank font numbered 1000. A read failure propagates and changes nothing.
    // (With the file commands, in FileCommands.cpp.)
    TfmFontEditor* OpenInfinit(TfmFontEditor* editor, const QString& fileName, bool visible);

    // Closes every editor, first to last, and stops at one that refuses (its save prompt
    // cancelled). Safe to run from a command of one of the editors: a closed editor is deleted
    // only once the command has returned.
    void CloseAll();
    // Closes every editor that is not modified, last to first.
    void CloseAllUnmodified();

    TEditorListSignals& Signals() { return signals_; }

    TLyricFileOps& LyricOps() { return lyricOps_; }
    bool LyricAvailable() const;
    // Tells the user, and returns false.
    static bool LyricNotAvailable(QWidget* parent);

    // An editor joins the list when it is created and leaves it when it closes or is destroyed.
    void Add(TfmFontEditor* editor, IEditorListEntry* entry);
    void Remove(TfmFontEditor* editor);

private:
    std::vector<TfmFontEditor*> editors_;
    std::vector<IEditorListEntry*> entries_; // the same editors, in the same order
    TLyricFileOps lyricOps_;
    TEditorListSignals signals_;
};

// The program-wide last Lyric connection string, which new editors start from.
QString LastLyricConnectionString();
void SetLastLyricConnectionString(const QString& connection);

// Queues lastEditorClosed, announced when no editor is left by then.
void NotifyLastEditorClosed();

// Whether an automation client holds the editor (the automation service installs the test);
// the editor's Close command then hides the window instead of destroying it.
void SetAutomationHoldTest(std::function<bool(const TfmFontEditor*)> test);
bool HeldByAutomation(const TfmFontEditor* editor);

// A new editor window for the font (a new blank font numbered 1000 when null); returned unshown.
// (With the window, in FontEditor.cpp.)
TfmFontEditor* CreateEditor(std::unique_ptr<TMachineFont> font = nullptr);

} // namespace gs::gui
