/*
 * Runs picture drags and supplies their data. RunPictureDrag stores the drag object in one static
 * state, gives a QDrag the mime data and cursors, and clears the object once the drag returns.
 * Meanwhile targets find the object through PictureDragOf, which compares mime data pointers, and
 * answer with AnswerPictureDrag, which also switches the cursor. Other programs are served by
 * TPictureMimeData, which shares the clip and builds each format on request. RunPictureFileDrag
 * uses the same mime class and Exec but registers no drag object.
 */
#include "widgets/PictureDrag.h"

#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoClipBlock.h"
#include "pictures/PictureFiles.h"
#include "pictures/Resample.h"
#include "render/BitmapImages.h"
#include "widgets/DragFolder.h"
#include "widgets/DragHover.h"
#include "widgets/LogoImage.h"
#include "widgets/Markers.h"
#include "widgets/PictureTransfer.h"

#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

namespace gs::gui {

namespace {

// One drag at a time is kept here. The object is owned by this state, so pointers from
// CurrentPictureDrag are valid only until the drag ends or another one starts.
struct TPictureDragState {
    std::unique_ptr<TLogoDragObject> current;
    TPictureDragRunner runner;
};

TPictureDragState& State()
{
    static TPictureDragState state;
    return state;
}

// The cursors are made once, so that a cursor set again is recognised as the same one.
const QPixmap& CursorPixmap(TPictureCursor kind)
{
    static const QPixmap pixmaps[4] = {PictureDragCursor(TPictureCursor::Accept), PictureDragCursor(TPictureCursor::Reject),
                                       PictureDragCursor(TPictureCursor::LateralCopy),
                                       PictureDragCursor(TPictureCursor::LateralLink)};
    // The enum value is the index, so the array above must list the cursors in the order of
    // TPictureCursor.
    return pixmaps[int(kind)];
}

// The drag image is split across its width: 14 pixels on the left for the marks and 46 for the
// picture, 14 + 46 = 60. Change these together.
constexpr int kImageWidth = 60;
constexpr int kImageHeight = 48;
constexpr int kPictureBoxWidth = 46;
constexpr int kPictureLeft = 14;

QString UriMime() { return QStringLiteral("text/uri-list"); }
QString PngMime() { return QStringLiteral("image/png"); }

// Both kinds of drag end here. Copy is the default action, and who frees the drag depends on
// whether a runner is set.
Qt::DropAction Exec(QDrag* drag)
{
    TPictureDragState& state = State();
    // Never a move: the picture stays where it came from.
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    if (!state.runner)
        // Qt frees the drag itself: on X11 only once the target has taken the data, which it
        // asks for after the drop, when exec has already returned.
        return drag->exec(offered, Qt::CopyAction);
    const Qt::DropAction action = state.runner(*drag, offered);
    // With a runner Qt's own exec is not involved, so the drag must be released here. Deferring it
    // lets code further up the stack still use the drag until control is back in the event loop.
    drag->deleteLater();
    return action;
}

} // namespace

// ---- the drag object ----

TLogoDragObject::TLogoDragObject(const TMachineFont& font, int code, const TSubPalette& palette,
                                 const std::string& name, QWidget* sourceBox)
    : clip_(std::make_shared<TLogoClip>()), sourceBox_(sourceBox)
{
    clip_->CaptureCharacter(&font, code, &palette, 0, 0);
    // The code indexes FileNames directly, so one outside 0 to kMachineFontChars - 1 gets no file
    // name instead of reading past the array.
    if (code >= 0 && code < kMachineFontChars)
        clip_->FileName = font.FileNames[size_t(code)];
    if (!clip_->IsEmpty())
        clip_->Name = name;
}

TLogoDragObject::TLogoDragObject(const TLogoInfo& info, const uint32_t* pixels, const std::string& name,
                                 const std::string& fileName, QWidget* sourceBox)
    : clip_(std::make_shared<TLogoClip>()), sourceBox_(sourceBox)
{
    clip_->CapturePicture(info, pixels, name);
    clip_->FileName = fileName;
}

QImage TLogoDragObject::DragImage() const
{
    Bitmap24 bitmap(kImageWidth, kImageHeight);
    const QColor face = QPalette().color(QPalette::Button);
    // The mask drops the alpha byte of the QRgb value, leaving the plain colour for a 24-bit
    // bitmap.
    bitmap.Fill(face.rgb() & 0xFFFFFF);
    const TLogoClip& clip = *clip_;
    if (!clip.IsEmpty()) {
        TLogoInfo fitted;
        PixelBuffer pixels;
        // Scales the picture for the 46 x 48 box; note that the height is passed before the width.
        FitLogo(clip.Info, clip.Pixels.get(), fitted, true, kImageHeight, kPictureBoxWidth, pixels);
        if (!fitted.IsEmpty() && pixels) {
            // Centres the picture in its box, then skips the mark column: a fitted picture of 30 x
            // 40 gets left (46 - 30) / 2 + 14 = 22 and top (48 - 40) / 2 = 4.
            const int left = (kPictureBoxWidth - fitted.Width) / 2 + kPictureLeft;
            const int top = (kImageHeight - fitted.Height) / 2;
            // The chessboard goes down first, as a ground for the picture drawn over it at the
            // same place.
            DrawChessboard(&bitmap, Bounds(left, top, fitted.Width, fitted.Height), left, top);
            DrawLogoAt(&bitmap, fitted, pixels.get(), left, top);
        }
        if (clip.Info.MixModeDisabled)
            DrawLogoMarker(lmNoMix, &bitmap, MarkerBitmap(lmNoMix), false, false, -6, 45);
    }
    QImage image = BitmapImage(bitmap);
    // A yellow dot in the mark column tells that the picture has a file name. The painter lives in
    // this block so that it has finished with the image before the image is returned.
    if (!clip.FileName.empty()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 200, 32));
        p.drawEllipse(QRectF(7, 0, 5, 5));
    }
    return image;
}

void TLogoDragObject::SetCursorOverride(TPictureCursor cursor)
{
    // Targets may call this on every move event, so an unchanged cursor is not set again.
    if (cursor == cursorOverride_)
        return;
    cursorOverride_ = cursor;
    // The pointer is cleared by Qt when the drag is deleted. Only the copy cursor changes; those
    // for link and refusal stay as RunPictureDrag set them.
    if (drag_)
        drag_->setDragCursor(CursorPixmap(cursor), Qt::CopyAction);
}

TLogoDragObject* CurrentPictureDrag() { return State().current.get(); }

bool PictureDragActive() { return State().current != nullptr; }

TLogoDragObject* PictureDragOf(const QMimeData* data)
{
    TLogoDragObject* current = CurrentPictureDrag();
    // The address of the data is the identity of the drag. The pointer kept in the object is only
    // compared here, not followed.
    return data && current && current->MimeData() == data ? current : nullptr;
}

// ---- the data other programs see ----

QString DragFileName(const std::string& name, const std::string& fileName)
{
    int format = -1;
    // The picture's own file name is used without its folder, so "/logos/a.tga" gives "a.tga". A
    // name that starts with a dot is passed over, and the description is used instead.
    if (!fileName.empty() && IsPictureFileName(fileName, format) && format >= 0) {
        const QString own = QFileInfo(QString::fromStdString(fileName)).fileName();
        if (!own.isEmpty() && !own.startsWith(QLatin1Char('.')))
            return own;
    }
    QString safe;
    // Separators and control characters become underscores, so the result names one file inside
    // the drag folder. For example, "../a/b" becomes ".._a_b" here, the loop below strips the
    // dots, and the result is "_a_b.tga".
    for (const QChar c : QString::fromStdString(name).trimmed())
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) ? QLatin1Char('_') : c;
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    if (safe.isEmpty())
        safe = QStringLiteral("picture");
    // The cut comes before the extension is added, so a long name cannot lose its ".tga".
    return safe.left(200) + QStringLiteral(".tga");
}

// The clip is held by shared ownership because a target may ask for data after the drop, when
// RunPictureDrag has already freed the drag object.
TPictureMimeData::TPictureMimeData(std::shared_ptr<const TLogoClip> clip, bool filesOnly)
    : clip_(std::move(clip)), filesOnly_(filesOnly)
{
}

// This list decides what can be fetched: hasFormat and retrieveData both check against it. An
// empty clip offers nothing.
QStringList TPictureMimeData::formats() const
{
    if (!clip_ || clip_->IsEmpty())
        return {};
    QStringList list;
    if (!filesOnly_) {
        list << QString::fromLatin1(kCueflyLogoMime);
        // This second cuefly format is listed only when there is a file name, so a target can tell
        // that from the formats alone.
        if (!clip_->FileName.empty())
            list << QString::fromLatin1(kCueflyLogoFileMime);
        list << PngMime();
    }
    list << UriMime();
    return list;
}

bool TPictureMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QStringList TPictureMimeData::Files() const
{
    if (written_)
        return files_;
    // Set before the attempt, so that a failed export is not repeated on each request. Later
    // requests get the same list, which stays empty after a failure.
    written_ = true;
    const QString folder = NewDragSubfolder();
    if (folder.isEmpty())
        return files_;
    TLogo picture;
    picture.SetImage(clip_->Info, clip_->Pixels.get());
    std::vector<std::string> written;
    const QString target = QDir(folder).filePath(DragFileName(clip_->Name, clip_->FileName));
    // An export can yield more than one file, and each one written is offered.
    if (ExportLogoFiles(picture, target.toStdString(), true, written))
        for (const std::string& file : written)
            files_ << QString::fromStdString(file);
    return files_;
}

QVariant TPictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!clip_ || clip_->IsEmpty() || !formats().contains(mimeType))
        return {};
    if (mimeType == UriMime()) {
        const QStringList files = Files();
        // Raw bytes are asked for when the list goes out to another program: one encoded URL per
        // line, ended by CR LF as text/uri-list requires. Other requests get a list of QUrl
        // variants, which QMimeData::urls can unpack.
        if (type.id() == QMetaType::QByteArray) {
            QByteArray bytes;
            for (const QString& file : files)
                bytes += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
            return bytes;
        }
        QList<QVariant> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        return urls;
    }
    if (mimeType == PngMime())
        return PngBytes(LogoToImage(clip_->Info, clip_->Pixels.get()));
    // Only the two cuefly formats are left at this point, and both carry the same block.
    const std::vector<uint8_t> block = EncodeLogoClipBlock(clip_->Info, clip_->Pixels.get(), clip_->Name, clip_->FileName);
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
}

// ---- running drags ----

Qt::DropAction RunPictureDrag(QWidget* source, std::unique_ptr<TLogoDragObject> object)
{
    TPictureDragState& state = State();
    // Cleared before the check below, so that an empty or null object also leaves no drag in
    // progress.
    state.current.reset();
    if (!object || object->Clip().IsEmpty())
        return Qt::IgnoreAction;
    state.current = std::move(object);
    // The object goes however the drag ends.
    struct TEnd {
        // Runs after Exec has returned its action, so the object is valid for every event
        // delivered during the drag, and it is also cleared if an exception passes through.
        ~TEnd()
        {
            StopCaptionHover();
            State().current.reset();
        }
    } end;
    TLogoDragObject& current = *state.current;
    auto* drag = new QDrag(source);
    auto* mime = new TPictureMimeData(current.SharedClip(), false);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(current.DragImage()));
    drag->setHotSpot(QPoint(0, 0));
    drag->setDragCursor(CursorPixmap(TPictureCursor::Accept), Qt::CopyAction);
    drag->setDragCursor(CursorPixmap(TPictureCursor::LateralLink), Qt::LinkAction);
    drag->setDragCursor(CursorPixmap(TPictureCursor::Reject), Qt::IgnoreAction);
    // Both must be set before Exec: targets recognise the drag by its mime data, and cursor
    // changes go through the drag.
    current.drag_ = drag;
    current.mime_ = mime;
    StartCaptionHover();
    return Exec(drag);
}

Qt::DropAction RunPictureFileDrag(QWidget* source, const TLogoInfo& info, const uint32_t* pixels,
                                  const std::string& name, const std::string& fileName)
{
    auto clip = std::make_shared<TLogoClip>();
    clip->CapturePicture(info, pixels, name);
    clip->FileName = fileName;
    if (clip->IsEmpty())
        return Qt::IgnoreAction;
    auto* drag = new QDrag(source);
    // No current object is set, so PictureDragOf does not match this data and targets in the
    // program see a list of files.
    drag->setMimeData(new TPictureMimeData(clip, true));
    return Exec(drag);
}

// The data may come from another program. Then there is no drag object, and only the event is
// answered.
void AnswerPictureDrag(QDragMoveEvent* event, Qt::DropAction action, TPictureCursor copyCursor)
{
    TLogoDragObject* drag = PictureDragOf(event->mimeData());
    if (action == Qt::IgnoreAction) {
        // Undoes the copy cursor of the previous target. The reject cursor itself comes from the
        // one set for Qt::IgnoreAction.
        if (drag)
            drag->SetCursorOverride(TPictureCursor::Accept);
        event->ignore();
        return;
    }
    if (drag)
        drag->SetCursorOverride(copyCursor);
    // The action is set before accepting, so that the target's choice counts and not the one Qt
    // proposed.
    event->setDropAction(action);
    event->accept();
}

void SetPictureDragRunner(TPictureDragRunner runner) { State().runner = std::move(runner); }

} // namespace gs::gui
