#include "common/zq_restart_widget.h"
#include "application/my_app.h"
#include "application/window_fit.h"
#include "pages/my_home_page.h"
#include "pages/window_settings.h"
#include "reader_process.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    // This program started again as a reader by the window's PDF reading: no window.
    if (argc == 2 && qstrcmp(argv[1], ReaderProcess::serveArgument) == 0)
        return ReaderProcess::serve(STDIN_FILENO, ReaderProcess::memoryHeadroom);

    QApplication app(argc, argv);
    // Wayland tells the window's icon and name in the task bar by its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    ReaderProcess::use(ReaderProcess::thisProgram(), {QString::fromLatin1(ReaderProcess::serveArgument)});
    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    // The size it was closed at, else its own size (not a share of the screen: the
    // reference field shows its whole hint), made smaller on a small screen.
    WindowFit::fitToScreen(&root, WindowSettings::windowSize());
    root.show();
    // "quorvel FILE...": the PDFs among the arguments are chosen, as by a drop.
    static_cast<MyApp*>(root.child())->homePage()->chooseFiles(QApplication::arguments().mid(1));
    const int exitCode = app.exec();
    WindowSettings::setWindowSize(root.size());
    return exitCode;
}
