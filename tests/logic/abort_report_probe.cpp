// Reads PDFs as the command-line tool does, in this process, with its abort
// report installed. "abort", "fault" and "overflow" (of the stack, also "overflow
// on a thread") end it while "a\nb.pdf" is read, "abort outside" while nothing is; otherwise the first argument is a
// memory headroom in bytes and the others are PDFs, read as one batch, their failures printed as the tool prints them.
#include "abort_report.h"
#include "batch_check.h"
#include "file_message.h"
#include "memory_limit.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Deeper than any stack: each call keeps a frame the compiler cannot fold away.
int recurse(int depth)
{
    volatile char frame[256];
    frame[0] = char(depth);
    return depth < 0 ? 0 : recurse(depth + 1) + frame[0];  // never ends: depth only grows
}

void overflowWhileReading()
{
    const AbortReport::Reading reading(QStringLiteral("a\nb.pdf"));
    std::exit(recurse(0));
}

}  // namespace

int main(int argc, char** argv)
{
    AbortReport::install(QStringLiteral("probe"));
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "abort outside")
        std::abort();
    if (mode == "abort" || mode == "fault") {
        const AbortReport::Reading reading(QStringLiteral("a\nb.pdf"));
        std::raise(mode == "abort" ? SIGABRT : SIGSEGV);
    }
    if (mode == "overflow")
        overflowWhileReading();
    if (mode == "overflow on a thread")
        std::thread(overflowWhileReading).join();

    QList<FileRef> files;
    for (int i = 2; i < argc; ++i)
        files << FileRef(QString::fromLocal8Bit(argv[i]));
    MemoryLimit::limitGrowth(std::atoll(argv[1]));
    int exitCode = 0;
    for (const FileCheck& check : BatchCheck::checkAll(files)) {
        if (check.failure) {
            std::fputs((FileMessage::about(check.file.path(), check.failureReason()) + u'\n').toUtf8().constData(), stderr);
            exitCode = 1;
        }
    }
    return exitCode;
}
