#pragma once

#include "page_lines.h"
#include "page_render.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <exception>

// Reading PDFs in helper processes started from this very program. poppler ends
// the whole process when an allocation fails, and a read that went wrong cannot
// be undone from inside. In a reader process of its own, such a read costs only
// its file's row, with a failure that names the file, and the window lives on.
// The command-line tool reads in its own process: asking a reader costs about as
// much as reading a label.
namespace ReaderProcess {

// The argument that makes this program a reader: main() hands over to serve().
inline constexpr char serveArgument[] = "--pdf-reader";

// Memory a reader may take on top of what it holds when it starts: four times
// the most that reading any PDF costs, so that only a runaway read meets it.
inline constexpr qint64 memoryHeadroom = qint64(1) << 30;

// How much lower than the window a reader runs (nice(2)).
inline constexpr int readerNiceness = 5;

// A read that takes longer is stopped. Any PDF reads in a few seconds at most.
inline constexpr std::chrono::seconds readTimeout{60};

// A drawing that takes longer has its reader killed: the reader stops a drawing
// at pdf::maxDrawSeconds itself wherever poppler lets it, and this catches one
// operation poppler does not interrupt (a shading, an image's colours, a JBIG2
// region) a second later.
inline constexpr std::chrono::seconds drawTimeout{pdf::maxDrawSeconds + 1};

// From now on, each read takes a reader started as `program arguments`: an idle
// one, or a new one when all are busy. Readers are kept for later reads until
// use() is called again or the program ends. An empty program reads in this
// process again. Call it while no file is being read.
void use(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout = readTimeout,
         std::chrono::milliseconds drawingTimeout = drawTimeout);
bool inUse();

// The path that starts this program again: on Linux the running file itself,
// even when an upgrade has replaced or removed the file at its path since.
QString thisProgram();

// PageLines::read of the file at path, done by a reader.
// Throws its ZQFailure, and one when the reader stops before answering, takes
// longer than the timeout or cannot be started for want of memory or processes.
// When the reader's program is missing or not a program, reads in this process
// and says why on the console, once.
LinesOfPage readLines(const QString& path);

// A drawing nobody waits for any more, given up from another thread: the reader
// drawing it is killed at once (a fresh one takes the next request), and
// renderFirstPage throws Cancelled. One Cancellation serves one drawing.
class Cancellation {
public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    void cancel();
    bool isCancelled() const { return m_cancelled; }
    int descriptor() const { return m_pipe[0]; }  // readable once cancelled; -1 without a pipe

private:
    std::atomic<bool> m_cancelled{false};
    int m_pipe[2] = {-1, -1};
};

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the drawing was given up"; }
};

// PagePreview::render of the file at path, fitted into maxSize, done by a reader
// as readLines reads: the same failures when the reader stops, is stopped
// or runs out of memory, pdf::drawingTookTooLong when it takes longer than the
// drawing timeout, and drawn in this process when the reader's program cannot
// start. Without readers in use, drawn in this process (where a cancellation
// only keeps a drawing from starting). Throws Cancelled once `cancel` is.
pdf::PageImage renderFirstPage(const QString& path, QSize maxSize, const Cancellation* cancel = nullptr);

// A reader's main loop: answers each request on the socket until the other end
// closes it, and returns the exit code. A request is the path (QDataStream), for
// the lines; a drawing request adds what it asks for and the box. Its memory may grow by `headroom` at
// most (MemoryLimit::limitGrowth).
int serve(int socket, qint64 headroom);

}  // namespace ReaderProcess
