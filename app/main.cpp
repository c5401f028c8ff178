#include "common/zq_restart_widget.h"
#include "application/my_app.h"
#include "application/window_fit.h"
#include "pages/my_home_page.h"
#include "pages/window_settings.h"
#include "reader_process.h"
#include "version_notice.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

constexpr int exitNoDisplay = 1;
constexpr int exitUsage = 2;

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
}

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("The window of QUORVEL CSV: choose one-page PDF order documents, review them and\n"
                       "write the shipment CSV to the user's download folder (see quorvel(1)).\n"
                       "quorvel-csv makes the same CSV from scripts."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PDF"),
                                 QStringLiteral("PDF files to start with, as if chosen in the window."),
                                 QStringLiteral("[PDF...]"));
}

void writeLine(const QString& line)
{
    std::fputs(qPrintable(QStringLiteral("quorvel: ") + line + u'\n'), stderr);
}

// Parses the command line; a usage error is told on standard error.
bool parse(QCommandLineParser& parser, const QStringList& arguments)
{
    describe(parser);
    if (parser.parse(arguments))
        return true;
    writeLine(parser.errorText() + QStringLiteral(" Try 'quorvel --help'."));
    return false;
}

// --help or --version before a "--": answered without a display.
bool asksForInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

// A console application is enough for the answer, so it needs no display.
int answerInformation(int argc, char** argv)
{
    const QCoreApplication console(argc, argv);
    nameTheProgram();
    QCommandLineParser parser;
    if (!parse(parser, QCoreApplication::arguments()))
        return exitUsage;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(EXIT_SUCCESS);
    std::fputs(VersionNotice::text().toUtf8().constData(), stdout);
    return EXIT_SUCCESS;
}

// The one line for a start without a display, in the user's language.
void tellNoDisplay()
{
    const bool dutch = QLocale::system().uiLanguages().value(0).startsWith(QLatin1StringView("nl"));
    writeLine(dutch ? QStringLiteral("er is geen beeldscherm om het venster op te tonen (DISPLAY of WAYLAND_DISPLAY is niet"
                                     " gezet of niet bereikbaar); quorvel-csv werkt zonder.")
                    : QStringLiteral("there is no display to show the window on (DISPLAY or WAYLAND_DISPLAY is not set or"
                                     " cannot be reached); quorvel-csv works without one."));
}

// Without a display Qt ends the process in QApplication's constructor (an abort,
// exit status 134, and "Reinstalling the application may fix this problem"). While
// it starts, Qt's messages wait here: when it cannot start, the user gets the one
// line of tellNoDisplay() and exit status 1; when it can, they go out as usual.
class PlatformStart {
public:
    PlatformStart() { s_previous = qInstallMessageHandler(hold); }
    ~PlatformStart()
    {
        qInstallMessageHandler(s_previous);
        for (const Held& message : std::exchange(s_held, {})) {
            const QMessageLogContext context(message.file, message.line, message.function, message.category);
            s_previous(message.type, context, message.text);
        }
    }
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

private:
    // A context's texts are literals of the code that logs: they outlive the wait.
    struct Held {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        QString text;
    };
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            tellNoDisplay();
            ::_exit(exitNoDisplay);
        }
        s_held.append({type, context.file, context.line, context.function, context.category, text});
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QList<Held> s_held;
};

// The usual case told before Qt tries: no display named at all.
bool noDisplayNamed()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    // This program started again as a reader by the window's PDF reading: no window.
    if (argc == 2 && qstrcmp(argv[1], ReaderProcess::serveArgument) == 0)
        return ReaderProcess::serve(STDIN_FILENO, ReaderProcess::memoryHeadroom);
    if (asksForInformation(argc, argv))
        return answerInformation(argc, argv);
    if (noDisplayNamed()) {
        tellNoDisplay();
        return exitNoDisplay;
    }

    std::optional<PlatformStart> platformStart(std::in_place);
    QApplication app(argc, argv);
    platformStart.reset();
    nameTheProgram();
    QCommandLineParser parser;  // Qt took its own options (-platform, -style) out
    if (!parse(parser, QApplication::arguments()))
        return exitUsage;
    // Wayland tells the window's icon and name in the task bar by its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    ReaderProcess::use(ReaderProcess::thisProgram(), {QString::fromLatin1(ReaderProcess::serveArgument)});
    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    // The size it was closed at, else its own size (not a share of the screen: the
    // reference field shows its whole hint), made smaller on a small screen.
    WindowFit::fitToScreen(&root, WindowSettings::windowSize());
    root.show();
    // "quorvel FILE...": the PDFs among the arguments are chosen, as by a drop.
    static_cast<MyApp*>(root.child())->homePage()->chooseFiles(parser.positionalArguments());
    const int exitCode = app.exec();
    WindowSettings::setWindowSize(root.size());
    return exitCode;
}
