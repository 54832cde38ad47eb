#pragma once
// Colour drags between the palette designer's swatches. A drag carries a colour and a name; the
// program keeps the latest drag object (its colour and name feed the designer's drag label) and
// knows whether its drag is still going on. Targets take only colour drags of this program.
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QDrag;
class QDragMoveEvent;
class QDropEvent;

namespace gs::gui {

class TColorDragObject {
public:
    TColorDragObject(uint32_t color, const QString& name, QWidget* source)
        : Color(color), Name(name), Source(source)
    {
    }
    uint32_t Color; // 0x00BBGGRR
    QString Name;
    QPointer<QWidget> Source;
};

// The latest colour drag object (it outlives its drag), or null before the first drag.
const TColorDragObject* CurrentColorDrag();
// True from the creation of a colour drag object until its drag has finished.
bool ColorDragActive();

// The data of a colour drag. Colour and name travel inside the object, so only drags started in
// this program take effect; other programs see "application/x-color" and "#rrggbb" text.
class TColorMimeData : public QMimeData {
    Q_OBJECT
public:
    TColorMimeData(uint32_t color, const QString& name);
    uint32_t Color() const { return color_; }
    QString Name() const { return name_; }

private:
    uint32_t color_;
    QString name_;
};

// The colour drag that data belongs to, or null for any other data.
const TColorMimeData* ColorDragData(const QMimeData* data);
// Answers a drag over a target: the copy action when accept, else refused.
void AnswerColorDrag(QDragMoveEvent* event, bool accept);

// Creates the drag object (freeing the previous one), runs `started` (the designer's feedback)
// and drags until the user lets go. Returns the action the target took (Qt::IgnoreAction when
// none did).
Qt::DropAction RunColorDrag(QWidget* source, uint32_t color, const QString& name,
                            const std::function<void()>& started = {});

// Runs drags instead of QDrag::exec (tests deliver the drag events themselves); null restores it.
using TColorDragRunner = std::function<Qt::DropAction(QDrag& drag)>;
void SetColorDragRunner(TColorDragRunner runner);

// The drag cursors, their pointer tip at the centre: over a target that takes the colour the
// cursor carries a swatch of it, elsewhere a no-entry sign.
QPixmap ColorDragCursor(bool accept, uint32_t color);

} // namespace gs::gui
