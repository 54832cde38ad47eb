#include "editor/FontDocument.h"

#include "base/Exceptions.h"
#include "editor/CharacterCommands.h"
#include "editor/FontUndoStack.h"
#include "fonts/MachineFont.h"
#include "lyric/LyricSettings.h"
#include "shell/WaitCursor.h"

#include <utility>

namespace gs::gui {

TPicturesOptions CurrentPicturesOptions()
{
    const TLyricSettings& settings = LyricSettings();
    return {settings.Pictures_FileFormat(), settings.Pictures_Compression(), settings.Pictures_ExtAttributes(),
            settings.Save_Only_RGBChars()};
}

TFontDocument::TFontDocument(std::unique_ptr<TMachineFont> font, const TFontTarget& target, QObject* parent)
    : QObject(parent), font_(std::move(font)), target_(target)
{
    if (!font_) {
        font_ = std::make_unique<TMachineFont>();
        font_->NewFont(1000);
    }
    undo_ = new TFontUndoStack(*this, this);
    undo_->setObjectName(QStringLiteral("UndoStack"));
    connect(undo_, &TFontUndoStack::modifiedChanged, this, &TFontDocument::modifiedChanged);
}

TFontDocument::~TFontDocument()
{
    // The history goes first: its commands point at the font.
    delete undo_;
    undo_ = nullptr;
}

void TFontDocument::Open(std::unique_ptr<TMachineFont> font, const TFontTarget& target)
{
    if (!font) {
        font = std::make_unique<TMachineFont>();
        font->NewFont(1000);
    }
    // The old font lives until everyone has heard of the new one: the history forgets its edits
    // and says so, and whoever listens may still look at the font they knew.
    const std::unique_ptr<TMachineFont> old = std::exchange(font_, std::move(font));
    emit fontReplaced();
    SetModified(false);
    SetTarget(target);
}

void TFontDocument::SetUntitledFormat(TFontFileFormat format)
{
    TFontTarget target = target_;
    target.Format = format;
    SetTarget(target);
}

void TFontDocument::SetPicturesOptions(const TPicturesOptions& options)
{
    TFontTarget target = target_;
    target.Pictures = options;
    SetTarget(target);
}

void TFontDocument::SetTarget(const TFontTarget& target)
{
    if (target == target_)
        return;
    target_ = target;
    emit targetChanged();
}

bool TFontDocument::IsModified() const { return undo_->IsModified(); }

void TFontDocument::SetModified(bool modified) { undo_->SetModified(modified); }

void TFontDocument::Save(const TLyricWriter& lyric)
{
    if (!target_.Saved)
        throw Exception("The font has no target yet; save it as a file or a Lyric font first.");
    if (target_.Format == ffInfinit) {
        SaveAsInfinit(target_.FileName);
        return;
    }
    if (target_.RecordNumber < 0 || !target_.RecordKnown)
        throw Exception("The font has no Lyric record yet; save it as a Lyric font first.");
    try {
        SaveAsLyric(target_, lyric);
    } catch (...) {
        // The record may be gone or another one now: the next save asks for a target.
        TFontTarget forgotten = target_;
        forgotten.RecordKnown = false;
        SetTarget(forgotten);
        throw;
    }
}

void TFontDocument::SaveAsInfinit(const QString& fileName)
{
    SaveCopyAsInfinit(fileName);
    SetModified(false);
    TFontTarget target = target_;
    target.Format = ffInfinit;
    target.Saved = true;
    target.FileName = fileName;
    // The record is no longer where this font is saved: a save as Lyric asks for one again.
    target.RecordKnown = false;
    SetTarget(target);
}

void TFontDocument::SaveCopyAsInfinit(const QString& fileName) const
{
    TWaitCursor wait;
    if (!font_->SaveToFile(fileName.toStdString()))
        throw Exception("The font is empty; nothing was saved.");
}

void TFontDocument::SaveAsLyric(TFontTarget target, const TLyricWriter& write, bool copyAnew)
{
    WriteLyric(target, write, !target_.RecordKnown, false, copyAnew);
    SetModified(false);
    target.Format = ffLyric;
    target.Saved = true;
    target.RecordKnown = true;
    SetTarget(target);
}

int TFontDocument::SaveCopyAsLyric(TFontTarget target, const TLyricWriter& write)
{
    WriteLyric(target, write, false, true, false);
    return target.RecordNumber;
}

void TFontDocument::WriteLyric(TFontTarget& target, const TLyricWriter& write, bool mayPrompt, bool keepNames,
                               bool copyAnew)
{
    // The writer reads the names from the font and writes the new ones into it: it gets the
    // names for the length of the save only, and the font has its own back before anything else
    // runs.
    TMachineFont& font = *font_;
    const TTargetFileNames before = font.FileNames;
    if (copyAnew)
        for (auto& name : font.FileNames)
            name.clear();
    try {
        write(font, target, mayPrompt);
    } catch (...) {
        font.FileNames = before;
        throw;
    }
    const TTargetFileNames written = font.FileNames;
    font.FileNames = before;
    if (!keepNames)
        SetTargetFileNames(*this, written, QStringLiteral("Lyric Picture File Names"));
}

int TFontDocument::SampleChar() const
{
    int code = -1;
    return font_ && font_->FindSampleChar(code) ? code : -1;
}

bool TFontDocument::Edit(const QString& name, const TFontCodeSet& codes, const Work& work, bool setsModified)
{
    return Run(name, codes, false, work, setsModified);
}

bool TFontDocument::EditWholeFont(const QString& name, const Work& work, bool setsModified)
{
    return Run(name, {}, true, work, setsModified);
}

bool TFontDocument::Run(const QString& name, const TFontCodeSet& codes, bool whole, const Work& work,
                        bool setsModified)
{
    auto edit = std::make_shared<TFontEdit>();
    edit->Name = name;
    edit->SetsModified = setsModified;
    edit->SampleBefore = SampleChar();
    edit->Change.Begin(*font_, codes, whole);
    bool changedFont = false;
    try {
        changedFont = work(*font_);
    } catch (...) {
        // Half an edit is worse than none: the font goes back as it was.
        edit->Change.End(*font_);
        edit->Change.Undo(*font_);
        throw;
    }
    edit->Change.End(*font_);
    if (!changedFont)
        return false;
    edit->SampleAfter = SampleChar();
    emit edited(edit);
    emit changed(*edit);
    return true;
}

void TFontDocument::Revert(const TFontEdit& edit)
{
    edit.Change.Undo(*font_);
    emit changed(edit);
}

void TFontDocument::Reapply(const TFontEdit& edit)
{
    edit.Change.Redo(*font_);
    emit changed(edit);
}

} // namespace gs::gui
