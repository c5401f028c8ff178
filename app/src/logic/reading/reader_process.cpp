#include "reader_process.h"

#include "abort_report.h"
#include "errors/zq_failure.h"
#include "filesystem/fs_refs.h"
#include "memory_limit.h"
#include "page_lines.h"
#include "page_preview.h"
#include "text_line_source.h"
#include "worker_process.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace ReaderProcess {

namespace {

const ZQFailureText readerTimedOut{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF took longer than %1 seconds and was stopped.")};
const ZQFailureText readerKilled{QT_TRANSLATE_NOOP(
    "ZQFailure", "reading this PDF was stopped from outside: the system or another program ended the PDF reader.")};

enum AnswerKind : quint8 { Lines, Failure, Image };

// A request of the path alone asks for the lines (texts and boxes), as it always has; a
// drawing request adds this kind and the box the page is fitted into.
enum RequestKind : quint8 { ReadLines, DrawFirstPage };

// Set on an answer's kind by a reader that grew by more than retireGrowth
// since it started: it is stopped after answering, so that no later file is
// read with less room, or judged by what an earlier one cost.
constexpr quint8 retiring = 0x80;
constexpr qint64 retireGrowth = qint64(32) << 20;  // a label costs one or two megabytes

// The reason a reader that died before answering gives its file.
const ZQFailureText& deathReason(int waitStatus)
{
    if (!WIFSIGNALED(waitStatus))
        return AbortReport::readStopped;
    switch (WTERMSIG(waitStatus)) {
    case SIGABRT: return AbortReport::readStopped;  // poppler's answer to an allocation that failed
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE: return AbortReport::readCrashed;
    default: return readerKilled;  // the kernel's out-of-memory killer, or a person
    }
}

// The readers not in use, kept for the next reads of any thread (one that
// stopped starts afresh at its next request), and what use() last set. A reader
// started for an earlier use() is not taken back.
struct Readers {
    QMutex mutex;
    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout{};
    std::chrono::milliseconds drawingTimeout{};
    int generation = 0;
    std::vector<std::unique_ptr<WorkerProcess>> idle;
    int wake[2] = {-1, -1};  // a byte written to wake[1] has the watch look at the idle readers again
};
std::atomic<bool> readersInUse{false};  // read for every file: no lock

// Never destroyed: the watch runs until the program ends. Idle readers end
// with it, when their socket closes.
Readers& readers()
{
    static Readers* const instance = new Readers;
    return *instance;
}

void wakeWatch(const Readers& all)
{
    if (all.wake[1] >= 0) {
        const ssize_t written = ::write(all.wake[1], "", 1);  // non-blocking: a full pipe wakes it already
        Q_UNUSED(written);
    }
}

// Reaps each idle reader as soon as it dies (killed from outside, say), where it
// would otherwise stay a zombie until its next request.
void watchIdleReaders(Readers& all)
{
    for (;;) {
        std::vector<pollfd> watched{{all.wake[0], POLLIN, 0}};
        {
            const QMutexLocker lock(&all.mutex);
            for (const std::unique_ptr<WorkerProcess>& reader : all.idle) {
                if (reader->socket() >= 0)
                    watched.push_back({reader->socket(), 0, 0});
            }
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;  // a signal
        char drained[64];
        while (::read(all.wake[0], drained, sizeof drained) > 0) {}
        std::vector<std::unique_ptr<WorkerProcess>> ended;  // stopped after the lock, by their destructors
        const QMutexLocker lock(&all.mutex);
        // Asked again under the lock: a socket polled above may be another reader's by now.
        const auto dead = std::partition(all.idle.begin(), all.idle.end(),
                                         [](const std::unique_ptr<WorkerProcess>& reader) { return !reader->hasEnded(); });
        std::move(dead, all.idle.end(), std::back_inserter(ended));
        all.idle.erase(dead, all.idle.end());
    }
}

// Starts the watch once; without a pipe or a thread, dead idle readers are
// reaped at their next request instead.
void startWatch(Readers& all)
{
    if (all.wake[0] >= 0 || ::pipe(all.wake) != 0)
        return;
    for (const int end : all.wake) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
    try {
        std::thread(watchIdleReaders, std::ref(all)).detach();
    } catch (const std::system_error&) {
    }
}

// One reader, taken for one read and given back after it.
class Borrowed {
public:
    Borrowed()
    {
        Readers& all = readers();
        const QMutexLocker lock(&all.mutex);
        m_generation = all.generation;
        m_drawingTimeout = all.drawingTimeout;
        all.idle.reserve(all.idle.size() + 1);  // room to give it back without allocating
        if (all.idle.empty()) {
            m_reader = std::make_unique<WorkerProcess>(all.program, all.arguments, all.timeout);
        } else {
            m_reader = std::move(all.idle.back());
            all.idle.pop_back();
        }
    }
    // A reader beyond one per core is stopped (by m_reader, after the lock):
    // after a run overlapped a check, the extra ones would only hold memory.
    ~Borrowed()
    {
        Readers& all = readers();
        const QMutexLocker lock(&all.mutex);
        if (m_generation == all.generation && qsizetype(all.idle.size()) < QThread::idealThreadCount()) {
            all.idle.push_back(std::move(m_reader));
            wakeWatch(all);
        }
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    WorkerProcess* operator->() const { return m_reader.get(); }
    std::chrono::milliseconds drawingTimeout() const { return m_drawingTimeout; }

private:
    std::unique_ptr<WorkerProcess> m_reader;
    int m_generation = 0;
    std::chrono::milliseconds m_drawingTimeout{};
};

// A failure's template must outlive it, as a literal does where it is raised;
// the reader's templates are the same few literals, copied here once each.
const char* interned(const QByteArray& text)
{
    static QMutex mutex;
    static std::set<QByteArray> texts;
    const QMutexLocker lock(&mutex);
    return texts.insert(text).first->constData();
}

QByteArray failureAnswer(const std::exception& error)
{
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    const ZQFailure failure = ZQFailure::of(error);
    const ZQFailureText& text = failure.text();
    out << quint8(Failure) << QByteArray(text.source) << (text.disambiguation != nullptr)
        << QByteArray(text.disambiguation) << failure.arguments();
    return answer;
}

QByteArray linesAnswer(const QString& path)
{
    const LinesOfPage lines = PageLines::read(FileRef(path));
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    out << quint8(Lines) << lines.texts << lines.boxes << lines.pageSize;
    return answer;
}

QByteArray imageAnswer(const QString& path, QSize maxSize)
{
    const pdf::PageImage image = PagePreview::render(FileRef(path), maxSize);
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    answer.reserve(image.pixels.size() + 64);  // the pixels are copied once, not grown into
    out << quint8(Image) << image.size << image.pixels;
    return answer;
}

QByteArray answerFor(const QByteArray& request)
{
    QString path;
    QDataStream in(request);
    in >> path;
    quint8 kind = ReadLines;
    QSize maxSize;
    if (!in.atEnd())
        in >> kind >> maxSize;
    try {
        return kind == DrawFirstPage ? imageAnswer(path, maxSize) : linesAnswer(path);
    } catch (const std::bad_alloc&) {  // no room for the answer; the lines and the image are freed by now
        return failureAnswer(pdf::PdfError(pdf::outOfMemory));
    } catch (const std::exception& error) {  // as BatchCheck tells any error of a read in the window's process
        return failureAnswer(error);
    }
}

// Throws the failure an answer of that kind holds, read from `in`; returns when
// it holds none.
void throwFailureOf(quint8 kind, QDataStream& in)
{
    if (kind != Failure)
        return;
    QByteArray source;
    QByteArray disambiguation;
    bool disambiguated = false;
    QStringList arguments;
    in >> source >> disambiguated >> disambiguation >> arguments;
    if (in.status() == QDataStream::Ok)
        throw ZQFailure({interned(source), disambiguated ? interned(disambiguation) : nullptr}, std::move(arguments));
}

quint8 kindOf(QDataStream& in)
{
    quint8 kind = 0;
    in >> kind;
    return kind & quint8(~retiring);
}

// The lines an answer holds; throws the failure it holds. Nothing when it is no
// answer this program writes.
std::optional<LinesOfPage> linesOf(const QByteArray& answer)
{
    QDataStream in(answer);
    const quint8 kind = kindOf(in);
    if (kind == Lines) {
        LinesOfPage lines;
        in >> lines.texts >> lines.boxes >> lines.pageSize;
        if (in.status() == QDataStream::Ok && lines.boxes.size() == lines.texts.size())
            return lines;
    }
    throwFailureOf(kind, in);
    return std::nullopt;
}

// The image an answer holds, when it is one a reader can have drawn; throws the
// failure it holds.
std::optional<pdf::PageImage> imageOf(const QByteArray& answer)
{
    QDataStream in(answer);
    const quint8 kind = kindOf(in);
    if (kind == Image) {
        pdf::PageImage image;
        in >> image.size >> image.pixels;
        const qint64 pixels = qint64(image.size.width()) * image.size.height();
        if (in.status() == QDataStream::Ok && !image.size.isEmpty() && pixels <= pdf::maxPageImagePixels
            && image.pixels.size() == image.bytesPerLine() * image.size.height())
            return image;
    }
    throwFailureOf(kind, in);
    return std::nullopt;
}

// A reader that cannot start because its program is missing or not a program:
// the window reads on without readers. Any other cause (memory, a limit on
// processes) fails the file instead: reading it here could bring the window down.
bool programUnusable(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == ENOEXEC || error == ELOOP;
}

// Ends this reader as soon as the program that asks ends, however it ends, even
// in the middle of a read: its end of the socket closes then.
void endWithCaller(int socket)
{
    try {
        std::thread([socket] {
            pollfd watched{socket, 0, 0};
            while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {}
            ::_exit(0);
        }).detach();
    } catch (const std::system_error&) {  // without it, the reader ends after its read
    }
}

// Asks a reader, and gives what `parse` finds in its answer. When the reader's
// program cannot start, gives `here()`, done in this process; throws the reason
// when the reader fails otherwise. A drawing has a timeout and a reason of its
// own, and is given up once the descriptor `drawing` holds (if any) is readable.
template <typename Parse, typename Here>
auto askReader(const QByteArray& request, Parse parse, Here here, std::optional<int> drawing = std::nullopt)
    -> decltype(here())
{
    const Borrowed reader;
    const WorkerProcess::Answer answer = drawing ? reader->ask(request, reader.drawingTimeout(), *drawing)
                                                 : reader->ask(request);
    switch (answer.outcome) {
    case WorkerProcess::Answer::Answered:
        if (!answer.bytes.isEmpty() && (quint8(answer.bytes.front()) & retiring))
            reader->stop();
        if (auto result = parse(answer.bytes))
            return *std::move(result);
        reader->stop();
        break;
    case WorkerProcess::Answer::CouldNotStart: {
        if (!programUnusable(answer.error))
            break;
        static std::once_flag warned;
        std::call_once(warned, [&] {
            qWarning("The PDF reader %s could not be started (%s); PDFs are read in this process.",
                     qUtf8Printable(reader->program()), qUtf8Printable(qt_error_string(answer.error)));
        });
        return here();
    }
    case WorkerProcess::Answer::Stopped: throw ZQFailure(deathReason(answer.waitStatus));
    case WorkerProcess::Answer::TimedOut:
        if (drawing)
            throw pdf::PdfError(pdf::drawingTookTooLong, {QString::number(pdf::maxDrawSeconds)});
        throw ZQFailure(readerTimedOut,
                        {QString::number(std::chrono::duration_cast<std::chrono::seconds>(reader->timeout()).count())});
    case WorkerProcess::Answer::Cancelled: throw Cancelled();
    }
    throw ZQFailure(AbortReport::readStopped);
}

}  // namespace

Cancellation::Cancellation()
{
    if (::pipe(m_pipe) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    for (const int end : m_pipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
}

Cancellation::~Cancellation()
{
    for (const int end : m_pipe) {
        if (end >= 0)
            ::close(end);
    }
}

void Cancellation::cancel()
{
    if (m_cancelled.exchange(true) || m_pipe[1] < 0)
        return;
    const ssize_t written = ::write(m_pipe[1], "", 1);
    Q_UNUSED(written);
}

void use(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout,
         std::chrono::milliseconds drawingTimeout)
{
    Readers& all = readers();
    std::vector<std::unique_ptr<WorkerProcess>> stopping;
    const QMutexLocker lock(&all.mutex);
    all.program = program;
    all.arguments = arguments;
    all.timeout = timeout;
    all.drawingTimeout = drawingTimeout;
    ++all.generation;
    stopping.swap(all.idle);
    readersInUse = !program.isEmpty();
    if (readersInUse)
        startWatch(all);
    wakeWatch(all);
}

bool inUse()
{
    return readersInUse;
}

QString thisProgram()
{
#ifdef __linux__
    // Resolved by the kernel at each start: the running file, even after an upgrade
    // replaced or removed the one at its path.
    const QString running = QStringLiteral("/proc/self/exe");
    if (QFile::exists(running))
        return running;
#endif
    return QCoreApplication::applicationFilePath();
}

LinesOfPage readLines(const QString& path)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << path;
    return askReader(request, linesOf, [&] { return PageLines::read(FileRef(path)); });
}

pdf::PageImage renderFirstPage(const QString& path, QSize maxSize, const Cancellation* cancel)
{
    if (cancel && cancel->isCancelled())
        throw Cancelled();
    const auto here = [&] { return PagePreview::render(FileRef(path), maxSize); };
    if (!inUse())
        return here();
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << path << quint8(DrawFirstPage) << maxSize;
    return askReader(request, imageOf, here, cancel ? cancel->descriptor() : -1);
}

int serve(int socket, qint64 headroom)
{
    // A reader that poppler aborts is expected now and then: no core dump of
    // up to a gigabyte each time.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#ifdef __linux__
    ::prctl(PR_SET_NAME, "pdf-reader");  // not "exe", as started through /proc/self/exe
#endif
    // Readers give way to the window they read for: its repaints come before a
    // slow file's read. Raising one's own niceness cannot fail: what nice() answers
    // (the new niceness) is of no use.
    [[maybe_unused]] const int niceness = ::nice(readerNiceness);
    endWithCaller(socket);
    MemoryLimit::limitGrowth(headroom);
    const qint64 startPeak = MemoryLimit::peakResident();
    return WorkerProcess::serve(socket, [startPeak](const QByteArray& request) {
        QByteArray answer = answerFor(request);
        // The room a reader keeps matters only where its memory is limited; a
        // sanitizer's shadow memory would otherwise retire it after every file.
        if (MemoryLimit::enforced() && MemoryLimit::peakResident() - startPeak > retireGrowth)
            answer[0] = char(quint8(answer.at(0)) | retiring);
        return answer;
    });
}

}  // namespace ReaderProcess
