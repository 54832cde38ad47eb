#include "editor/FontDocument.h"

#include "fonts/MachineFont.h"

namespace gs::gui {

TFontDocument::TFontDocument(std::unique_ptr<TMachineFont> font, QObject* parent)
    : QObject(parent), font_(std::move(font))
{
    if (!font_) {
        font_ = std::make_unique<TMachineFont>();
        font_->NewFont(1000);
    }
}

TFontDocument::~TFontDocument() = default;

void TFontDocument::ReplaceFont(std::unique_ptr<TMachineFont> font)
{
    if (!font) {
        font = std::make_unique<TMachineFont>();
        font->NewFont(1000);
    }
    font_ = std::move(font);
    emit fontReplaced();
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
