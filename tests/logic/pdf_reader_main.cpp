#include "errors/zq_failure.h"
#include "reader_process.h"
#include "worker_process.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sets up its readers as the window does at its start and says "ready", then
// reads each path that arrives on standard input through a reader (meanwhile the
// test may replace or remove this program's file, or kill it) and prints its
// lines and an empty line, or the failure on standard error. Ends at the end of
// the input; the exit status tells whether the last read failed.
int probe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ReaderProcess::use(ReaderProcess::thisProgram(), {});
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    int status = 0;
    for (;;) {
        std::string path;
        int c = std::getchar();
        for (; c != '\n' && c != EOF; c = std::getchar())
            path += char(c);
        if (c == EOF)
            return status;
        try {
            const QString lines = ReaderProcess::readLines(QString::fromStdString(path)).texts.join(u'\n');
            std::fputs((lines + u"\n\n").toUtf8().constData(), stdout);
            status = 0;
        } catch (const ZQFailure& failure) {
            std::fputs(failure.what(), stderr);
            status = 1;
        }
        std::fflush(stdout);
    }
}

// A reader that answers its first request (through a plain reader of its own) and
// takes no more, yet lives on: its receiving side is shut before the answer leaves,
// so the window's next request cannot be written, while the window's end shows no
// hang-up for the watch over idle readers to reap it by. Stands for a reader that
// died just as the window handed it a file. Ends when the window lets go of it.
int deafAfterOneAnswer()
{
    WorkerProcess reader(ReaderProcess::thisProgram(), {}, ReaderProcess::readTimeout);
    WorkerProcess::serve(STDIN_FILENO, [&reader](const QByteArray& request) {
        ::shutdown(STDIN_FILENO, SHUT_RD);
        return reader.ask(request).bytes;
    });
    pollfd watched{STDIN_FILENO, 0, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {}
    return 0;
}

// Holds the thread it runs on for good, after saying "held" on standard error. A
// test sends SIGUSR1 to a reader's serving thread alone: the reader then stands for
// one in the middle of a read that does not end, whose serving thread cannot see
// the window go.
void holdForGood(int)
{
    static const char held[] = "held\n";
    const ssize_t written = ::write(STDERR_FILENO, held, sizeof held - 1);
    (void)written;
    for (;;)
        ::pause();
}

}  // namespace

// A reader as the window starts it; the first argument, when given, is its
// memory headroom in bytes, so that a test can make memory run out. With
// --probe, the program that starts a reader instead; with --deaf-after-one, a
// reader that takes one request only.
int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--probe")
        return probe(argc, argv);
    if (argc == 2 && std::string(argv[1]) == "--deaf-after-one")
        return deafAfterOneAnswer();
    const qint64 headroom = argc > 1 ? std::atoll(argv[1]) : ReaderProcess::memoryHeadroom;
    std::signal(SIGUSR1, holdForGood);
    return ReaderProcess::serve(STDIN_FILENO, headroom);
}
