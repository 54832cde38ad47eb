// A separate program that receives drops, as another desktop program would: a plain Qt window
// that, on a drop, writes what the drag delivered into the folder given on its command line —
// "image.png" (the image/png bytes), "block.bin" (the application/x-cuefly-logo bytes),
// "uri-list.txt" (the text/uri-list bytes) and "file-N" (a copy of each named local file, read
// during the drop) — then "done". It prints "ready X Y W H" (its inside on the screen) once shown.
//
//   glyphsmith-drop-target FOLDER [X Y]
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

class TTarget : public QWidget {
public:
    explicit TTarget(QString folder) : folder_(std::move(folder))
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("Drop Target"));
        resize(300, 200);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        const QDir dir(folder_);
        Write(dir.filePath(QStringLiteral("formats.txt")), data->formats().join(QLatin1Char('\n')).toUtf8());
        Write(dir.filePath(QStringLiteral("image.png")), data->data(QStringLiteral("image/png")));
        Write(dir.filePath(QStringLiteral("block.bin")), data->data(QStringLiteral("application/x-cuefly-logo")));
        Write(dir.filePath(QStringLiteral("uri-list.txt")), data->data(QStringLiteral("text/uri-list")));
        int n = 0;
        for (const QUrl& url : data->urls()) {
            QFile f(url.toLocalFile());
            Write(dir.filePath(QStringLiteral("file-%1").arg(n++)), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        event->acceptProposedAction();
        Write(dir.filePath(QStringLiteral("done")), "1");
    }

private:
    QString folder_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphsmith-drop-target FOLDER [X Y]\n");
        return 2;
    }
    TTarget target(QString::fromLocal8Bit(argv[1]));
    if (argc >= 4)
        target.move(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    target.show();
    // Once the window manager has placed it.
    QTimer::singleShot(500, &target, [&target] {
        const QRect r(target.mapToGlobal(QPoint(0, 0)), target.size());
        std::printf("ready %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
        std::fflush(stdout);
    });
    return app.exec();
}
