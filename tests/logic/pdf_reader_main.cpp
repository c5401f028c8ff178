#include "errors/zq_failure.h"
#include "reader_process.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Sets up its readers as the window does at its start and says "ready", then
// waits for a path on standard input (meanwhile the test replaces or removes
// this program's file), reads it through a reader and prints its lines, or the
// failure on standard error.
int probe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ReaderProcess::use(ReaderProcess::thisProgram(), {});
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string path;
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar())
        path += char(c);
    try {
        std::fputs(ReaderProcess::readLineTexts(QString::fromStdString(path)).join(u'\n').toUtf8().constData(), stdout);
        return 0;
    } catch (const ZQFailure& failure) {
        std::fputs(failure.what(), stderr);
        return 1;
    }
}

}  // namespace

// A reader as the window starts it; the first argument, when given, is its
// memory headroom in bytes, so that a test can make memory run out. With
// --probe, the program that starts a reader instead.
int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--probe")
        return probe(argc, argv);
    const qint64 headroom = argc > 1 ? std::atoll(argv[1]) : ReaderProcess::memoryHeadroom;
    return ReaderProcess::serve(STDIN_FILENO, headroom);
}
