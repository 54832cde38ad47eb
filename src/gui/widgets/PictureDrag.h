#pragma once
// Picture drags: one character of a font, or one picture of the logo clipboard, dragged from a
// font editor or the logo clipboard viewer to a character cell, the viewer, or another program.
//
// The program keeps one drag object, CurrentPictureDrag, from the start of a drag until it ends;
// targets inside the program take the picture from it (and recognise their own drags by its
// source box). Other programs get the same picture as data made when they first ask for it: a
// file written to the private drag folder (text/uri-list), "image/png", and the cuefly block,
// which another copy of this program reads with the picture's description and file name.
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "clipboard/LogoClipboard.h"
#include "pictures/PaletteTypes.h"
#include "widgets/DragCursors.h"

class QDragMoveEvent;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

class TLogoDragObject {
public:
    // A character of the font in the palette, named name; its file name is the character's own
    // target file name. The clip is empty when the character has no picture.
    TLogoDragObject(const TMachineFont& font, int code, const TSubPalette& palette, const std::string& name,
                    QWidget* sourceBox);
    // A plain picture (a logo clipboard item) with its description and file name.
    TLogoDragObject(const TLogoInfo& info, const uint32_t* pixels, const std::string& name,
                    const std::string& fileName, QWidget* sourceBox);

    const TLogoClip& Clip() const { return *clip_; }
    std::shared_ptr<const TLogoClip> SharedClip() const { return clip_; }
    // The scroll box of the view the drag started from: targets refuse their own drags with it.
    QWidget* SourceBox() const { return sourceBox_; }
    // The 60 x 48 picture that follows the pointer.
    QImage DragImage() const;

    // The cursor shown while a target accepts a copy (set by the target under the pointer).
    TPictureCursor CursorOverride() const { return cursorOverride_; }
    void SetCursorOverride(TPictureCursor cursor);
    QDrag* Drag() const { return drag_; }
    const QMimeData* MimeData() const { return mime_; }

private:
    friend Qt::DropAction RunPictureDrag(QWidget* source, std::unique_ptr<TLogoDragObject> object);
    std::shared_ptr<TLogoClip> clip_;
    QPointer<QWidget> sourceBox_;
    TPictureCursor cursorOverride_ = TPictureCursor::Accept;
    QPointer<QDrag> drag_;
    const QMimeData* mime_ = nullptr;
};

// The drag object of the picture drag in progress, or null.
TLogoDragObject* CurrentPictureDrag();
bool PictureDragActive();
// The picture drag the data belongs to; null for data of any other drag or program.
TLogoDragObject* PictureDragOf(const QMimeData* data);

// The data of a picture drag as other programs see it. With filesOnly, only the file is offered
// (a drag of the picture's file to other programs, which this program's cells read as a file).
class TPictureMimeData : public QMimeData {
    Q_OBJECT
public:
    TPictureMimeData(std::shared_ptr<const TLogoClip> clip, bool filesOnly);
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // The files written to the drag folder so far (empty until a target asked for them).
    QStringList WrittenFiles() const { return files_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList Files() const;
    std::shared_ptr<const TLogoClip> clip_;
    bool filesOnly_;
    mutable bool written_ = false;
    mutable QStringList files_;
};

// The name a picture gets in the drag folder: the file name of fileName when that names a picture
// file, else name (or "picture") made safe as a file name, as a Targa file.
QString DragFileName(const std::string& name, const std::string& fileName);

// Makes the object CurrentPictureDrag (freeing the previous one) and drags until the user lets
// go; the object is freed afterwards. The action the target took; Qt::IgnoreAction when none did
// (the drag was refused or cancelled).
Qt::DropAction RunPictureDrag(QWidget* source, std::unique_ptr<TLogoDragObject> object);
// Drags the picture out as a file only (no picture drag object), copy or link.
Qt::DropAction RunPictureFileDrag(QWidget* source, const TLogoInfo& info, const uint32_t* pixels,
                                  const std::string& name, const std::string& fileName);

// Answers a picture drag over a target: refused (Qt::IgnoreAction: the reject cursor), or the
// action with the cursor the drag shows for a copy there.
void AnswerPictureDrag(QDragMoveEvent* event, Qt::DropAction action, TPictureCursor copyCursor);

// Runs drags instead of QDrag::exec (tests deliver the drag events themselves), given the actions
// the drag offers; null restores it.
using TPictureDragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions offered)>;
void SetPictureDragRunner(TPictureDragRunner runner);

} // namespace gs::gui
