#pragma once
// An open font and everything that belongs to it: the font, its undo history, whether it is
// modified, and where it is saved (TFontTarget). The window, automation and the Lyric commands
// read this state here and change it only through the document's methods, which announce every
// change (changed, modifiedChanged, targetChanged).
//
// Every change to the font's characters or names takes the one edit path: an edit names the
// codes it may touch and does its work on the font; the document records what the work replaced
// (TFontChange), so that the edit can be taken back and done again. An edit that fails takes the
// font back to where it was before the edit began. Markers and the selection are not font data
// and do not come here.
//
// Saving: one method per way, each doing the whole job (write, mark clean, set the target,
// announce). A save that fails leaves the font, its history and Modified as they were.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "fonts/FontChange.h"

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TFontUndoStack;

enum TFontFileFormat : int { ffInfinit = 0, ffLyric = 1 };

// How the pictures of a Lyric save are written.
struct TPicturesOptions {
    int Format = 1;
    int Compression = 0;
    int ExtAttributes = 0;
    bool SaveOnlyRGB = true;
    bool operator==(const TPicturesOptions&) const = default;
};

// The program's shared Lyric settings' picture options, which new fonts start from.
TPicturesOptions CurrentPicturesOptions();

// Where a font is saved. Only TFontDocument changes the target of an open font: opening a font,
// Save As, a failed blind save (which forgets the record) and the Lyric settings command.
struct TFontTarget {
    TFontFileFormat Format = ffLyric;
    bool Saved = false;    // false: untitled, Save asks for a target first
    QString FileName;      // iNFiNiT!: the machine font file
    QString Connection;    // Lyric: the database's connection string
    int RecordNumber = -1; // Lyric: the record; below 0 a new one
    bool RecordKnown = false; // Lyric: the record was read or written here, a blind save may go to it
    QString PicturesFolder;   // Lyric: empty, the folder the settings' format string gives
    TPicturesOptions Pictures;
    bool operator==(const TFontTarget&) const = default;
};

// Writes the font to the Lyric record of the target (a new record when its number is below 0)
// and its pictures; fills in the record written and the pictures folder used, and leaves the
// names of the picture files written in the font's target file names. mayPrompt: the pictures
// folder may be asked for. The Lyric support makes one for each save (palette, folder prompt,
// session password); the document does the rest.
using TLyricWriter = std::function<void(TMachineFont& font, TFontTarget& target, bool mayPrompt)>;

// One finished edit.
struct TFontEdit {
    QString Name;             // the command's name ("Delete", "Paste"...)
    TFontChange Change;       // what it replaced, and what it put there
    bool SetsModified = true; // false for a change that leaves the font as good as it was
    int SampleBefore = -1;    // the sample character before and after the edit
    int SampleAfter = -1;
};

class TFontDocument : public QObject {
    Q_OBJECT
public:
    // Takes the font (a new blank font numbered 1000 when null), clean, with the target.
    explicit TFontDocument(std::unique_ptr<TMachineFont> font, const TFontTarget& target = {},
                           QObject* parent = nullptr);
    ~TFontDocument() override;

    TMachineFont* Font() const { return font_.get(); }
    // The history of the edits; opening another font empties it.
    TFontUndoStack* UndoStack() const { return undo_; }
    const TFontTarget& Target() const { return target_; }
    TFontFileFormat Format() const { return target_.Format; }
    bool IsSaved() const { return target_.Saved; }

    // Another font takes the place of this one (opened from the target, or new when the target
    // is untitled); the old one and its history are freed. Not an edit; the font is clean.
    void Open(std::unique_ptr<TMachineFont> font, const TFontTarget& target);
    // The format an untitled font is saved in.
    void SetUntitledFormat(TFontFileFormat format);
    // The Lyric settings command: the options the next Lyric save of this font writes with.
    void SetPicturesOptions(const TPicturesOptions& options);

    // The clean state of the history: false makes the present state the saved one; true counts
    // the font as modified until the next save (see TFontUndoStack::SetModified).
    bool IsModified() const;
    void SetModified(bool modified);

    // ---- saving ----
    // To the target (which must be saved: untitled fonts need a save as). A Lyric target needs a
    // known record; a failed Lyric save forgets the record, so that the next save asks for one.
    void Save(const TLyricWriter& lyric);
    // The target becomes the file; the record stays in the target but is no longer known.
    void SaveAsInfinit(const QString& fileName);
    // Writes the file; the document stays as it was.
    void SaveCopyAsInfinit(const QString& fileName) const;
    // The target becomes the record written (its number in the target then). copyAnew: saved as
    // if no character had a target file name, so that every picture is written anew.
    void SaveAsLyric(TFontTarget target, const TLyricWriter& write, bool copyAnew = false);
    // Writes a new record (or the one numbered) and answers its number; the document, its font
    // and its history stay as they were.
    int SaveCopyAsLyric(TFontTarget target, const TLyricWriter& write);

    // The work changes the font and answers whether it changed anything; it may touch only the
    // codes named. An exception ends the edit: the font goes back to how it was and the
    // exception passes on. True when the font changed.
    using Work = std::function<bool(TMachineFont& font)>;
    bool Edit(const QString& name, const TFontCodeSet& codes, const Work& work, bool setsModified = true);
    // For work that replaces the font as a whole (initialising it anew).
    bool EditWholeFont(const QString& name, const Work& work, bool setsModified = true);

    // Takes a finished edit back, or does it again (the font must be in the state after, resp.
    // before, the edit). Both announce the change like an edit does, through changed().
    void Revert(const TFontEdit& edit);
    void Reapply(const TFontEdit& edit);

    // The sample character of the font, or -1.
    int SampleChar() const;

signals:
    // A new edit was made: the place to set Modified and to keep the edit for undo.
    void edited(std::shared_ptr<const gs::gui::TFontEdit> edit);
    // The font's characters changed (an edit, a revert or a reapply): repaint and update. The
    // edit is passed by reference: connect directly (it cannot be queued).
    void changed(const gs::gui::TFontEdit& edit);
    void fontReplaced();
    void modifiedChanged(bool modified);
    // The target changed (a save as, an open, a failed blind save, the Lyric settings).
    void targetChanged();

private:
    bool Run(const QString& name, const TFontCodeSet& codes, bool whole, const Work& work, bool setsModified);
    void SetTarget(const TFontTarget& target);
    // Writes with the Lyric writer; new picture names come to the font through the edit path
    // unless keepNames, so that undo past the save does not bring back another record's names
    // unnoticed.
    void WriteLyric(TFontTarget& target, const TLyricWriter& write, bool mayPrompt, bool keepNames, bool copyAnew);

    std::unique_ptr<TMachineFont> font_;
    TFontUndoStack* undo_ = nullptr;
    TFontTarget target_;
};

} // namespace gs::gui
