#include "reader_process.h"

#include "abort_report.h"
#include "errors/zq_failure.h"
#include "filesystem/fs_refs.h"
#include "memory_limit.h"
#include "text_extractor.h"
#include "worker_process.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <vector>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace ReaderProcess {

namespace {

const ZQFailureText readerTimedOut{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF took longer than %1 seconds and was stopped.")};

enum AnswerKind : quint8 { Lines, Failure };

// The readers not in use, kept for the next reads of any thread (one that
// stopped starts afresh at its next request), and what use() last set. A reader
// started for an earlier use() is not taken back.
struct Readers {
    QMutex mutex;
    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout{};
    int generation = 0;
    std::vector<std::unique_ptr<WorkerProcess>> idle;
};
std::atomic<bool> readersInUse{false};  // read for every file: no lock

Readers& readers()
{
    static Readers instance;
    return instance;
}

// One reader, taken for one read and given back after it.
class Borrowed {
public:
    Borrowed()
    {
        Readers& all = readers();
        const QMutexLocker lock(&all.mutex);
        m_generation = all.generation;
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
        if (m_generation == all.generation && qsizetype(all.idle.size()) < QThread::idealThreadCount())
            all.idle.push_back(std::move(m_reader));
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    WorkerProcess* operator->() const { return m_reader.get(); }

private:
    std::unique_ptr<WorkerProcess> m_reader;
    int m_generation = 0;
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

QByteArray answerFor(const QByteArray& request)
{
    QString path;
    QDataStream in(request);
    in >> path;
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    QStringList texts;
    try {
        texts = TextExtractor::getLineTexts(FileRef(path));
    } catch (const std::exception& error) {  // as BatchCheck tells any error of a read in the window's process
        const ZQFailure failure = ZQFailure::of(error);
        const ZQFailureText& text = failure.text();
        out << quint8(Failure) << QByteArray(text.source) << (text.disambiguation != nullptr)
            << QByteArray(text.disambiguation) << failure.arguments();
        return answer;
    }
    out << quint8(Lines) << texts;
    return answer;
}

// The texts an answer holds; throws the failure it holds. Nothing when it is no
// answer this program writes.
std::optional<QStringList> textsOf(const QByteArray& answer)
{
    QDataStream in(answer);
    quint8 kind = 0;
    in >> kind;
    if (kind == Lines) {
        QStringList texts;
        in >> texts;
        if (in.status() == QDataStream::Ok)
            return texts;
    } else if (kind == Failure) {
        QByteArray source;
        QByteArray disambiguation;
        bool disambiguated = false;
        QStringList arguments;
        in >> source >> disambiguated >> disambiguation >> arguments;
        if (in.status() == QDataStream::Ok)
            throw ZQFailure({interned(source), disambiguated ? interned(disambiguation) : nullptr}, std::move(arguments));
    }
    return std::nullopt;
}

// A reader that cannot start because its program is missing or not a program:
// the window reads on without readers. Any other cause (memory, a limit on
// processes) fails the file instead: reading it here could bring the window down.
bool programUnusable(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == ENOEXEC || error == ELOOP;
}

}  // namespace

void use(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout)
{
    Readers& all = readers();
    std::vector<std::unique_ptr<WorkerProcess>> stopping;
    const QMutexLocker lock(&all.mutex);
    all.program = program;
    all.arguments = arguments;
    all.timeout = timeout;
    ++all.generation;
    stopping.swap(all.idle);
    readersInUse = !program.isEmpty();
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

QStringList readLineTexts(const QString& path)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << path;
    const Borrowed reader;
    const WorkerProcess::Answer answer = reader->ask(request);
    switch (answer.outcome) {
    case WorkerProcess::Answer::Answered:
        if (std::optional<QStringList> texts = textsOf(answer.bytes))
            return *std::move(texts);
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
        return TextExtractor::getLineTexts(FileRef(path));
    }
    case WorkerProcess::Answer::Stopped: break;
    case WorkerProcess::Answer::TimedOut:
        throw ZQFailure(readerTimedOut,
                        {QString::number(std::chrono::duration_cast<std::chrono::seconds>(reader->timeout()).count())});
    }
    throw ZQFailure(AbortReport::readStopped);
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
    MemoryLimit::limitGrowth(headroom);
    return WorkerProcess::serve(socket, answerFor);
}

}  // namespace ReaderProcess
