// The floor of any Qt Widgets program's first paint on this machine: start Qt, show a main window
// with a menu bar and a status bar, end at its first paint. bench/editor-startup sets the editor's
// start-up beside it.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QStatusBar>
#include <QWidget>

namespace {

class Canvas : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QCoreApplication::exit(0); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setCentralWidget(new Canvas);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
