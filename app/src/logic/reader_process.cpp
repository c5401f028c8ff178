#include "reader_process.h"

#include "errors/zq_failure.h"
#include "filesystem/fs_refs.h"
#include "text_extractor.h"
#include "worker_process.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMutex>
#include <QDebug>

#include <atomic>
#include <mutex>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReaderProcess {

namespace {

const ZQFailureText readerStopped{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF stopped unexpectedly, most likely for lack of memory.")};
const ZQFailureText readerTimedOut{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF took longer than %1 seconds and was stopped.")};

enum AnswerKind : quint8 { Lines, Failure };

struct Settings {
    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout{};
};
Settings settings;
// Which use() each thread's reader was started for.
std::atomic<int> generation{0};

struct ThreadReader {
    int generation = -1;
    std::unique_ptr<WorkerProcess> process;
};
thread_local ThreadReader threadReader;

WorkerProcess& readerOfThisThread()
{
    if (threadReader.generation != generation || !threadReader.process) {
        threadReader.process = std::make_unique<WorkerProcess>(settings.program, settings.arguments, settings.timeout);
        threadReader.generation = generation;
    }
    return *threadReader.process;
}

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
    } catch (const ZQFailure& failure) {
        const ZQFailureText& text = failure.text();
        out << quint8(Failure) << QByteArray(text.source) << (text.disambiguation != nullptr)
            << QByteArray(text.disambiguation) << failure.arguments();
        return answer;
    }
    out << quint8(Lines) << texts;
    return answer;
}

// The texts an answer holds; throws the failure it holds.
QStringList textsOf(const QByteArray& answer)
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
    throw ZQFailure(readerStopped);  // not an answer this program writes
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZER
#endif
#endif

void limitMemory(qint64 headroom)
{
#if defined(__linux__) && !defined(QUORVEL_ADDRESS_SANITIZER)
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const qint64 heldPages = statm.readLine().split(' ').value(0).toLongLong();
    rlimit limit{};
    if (heldPages <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(heldPages * ::sysconf(_SC_PAGESIZE) + headroom);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_AS, &limit);
#else
    Q_UNUSED(headroom);  // macOS keeps no limit on address space
#endif
}

}  // namespace

void use(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout)
{
    settings = {program, arguments, timeout};
    ++generation;
}

bool inUse()
{
    return !settings.program.isEmpty();
}

QString thisProgram()
{
    const QString path = QCoreApplication::applicationFilePath();
#ifdef __linux__
    // A reader must be this very program: when the file at its path is another
    // one now (an upgrade while the window is open) or none, the running file.
    struct stat running {};
    struct stat named {};
    if (::stat("/proc/self/exe", &running) == 0
        && (::stat(QFile::encodeName(path).constData(), &named) != 0 || named.st_dev != running.st_dev
            || named.st_ino != running.st_ino))
        return QStringLiteral("/proc/self/exe");
#endif
    return path;
}

QStringList readLineTexts(const QString& path)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << path;
    const WorkerProcess::Answer answer = readerOfThisThread().ask(request);
    switch (answer.outcome) {
    case WorkerProcess::Answer::Answered: return textsOf(answer.bytes);
    case WorkerProcess::Answer::CouldNotStart: {
        static std::once_flag warned;
        std::call_once(warned, [&] {
            qWarning("The PDF reader %s could not be started (%s); PDFs are read in this process.",
                     qUtf8Printable(settings.program), answer.bytes.constData());
        });
        return TextExtractor::getLineTexts(FileRef(path));
    }
    case WorkerProcess::Answer::Stopped: break;
    case WorkerProcess::Answer::TimedOut:
        throw ZQFailure(readerTimedOut,
                        {QString::number(std::chrono::duration_cast<std::chrono::seconds>(settings.timeout).count())});
    }
    throw ZQFailure(readerStopped);
}

int serve(int socket, qint64 headroom)
{
    limitMemory(headroom);
    return WorkerProcess::serve(socket, answerFor);
}

}  // namespace ReaderProcess
