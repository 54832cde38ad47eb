#pragma once
// The font of an editor and the one path every change to its characters or names takes. An edit
// names the codes it may touch and does its work on the font; the document records what the work
// replaced (TFontChange), so that the edit can be taken back and done again, and tells the
// window (repaint, status, Modified) and anyone else listening. An edit that fails takes the font
// back to where it was before the edit began. Markers and the selection are not font data and do
// not come here.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "fonts/FontChange.h"

namespace gs {
class TMachineFont;
}

namespace gs::gui {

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
    // Takes the font (a new blank font numbered 1000 when null).
    explicit TFontDocument(std::unique_ptr<TMachineFont> font, QObject* parent = nullptr);
    ~TFontDocument() override;

    TMachineFont* Font() const { return font_.get(); }
    // Another font takes the place of this one (open); the old one is freed. Not an edit.
    void ReplaceFont(std::unique_ptr<TMachineFont> font);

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

private:
    bool Run(const QString& name, const TFontCodeSet& codes, bool whole, const Work& work, bool setsModified);

    std::unique_ptr<TMachineFont> font_;
};

} // namespace gs::gui
