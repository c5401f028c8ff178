#include "reader_process.h"

#include "abort_report.h"
#include "errors/zq_failure.h"
#include "memory_limit.h"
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
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace ReaderProcess {

namespace {

const ZQFailureText readerTimedOut{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF took longer than %1 seconds and was stopped.")};

enum AnswerKind : quint8 { Lines, Failure };

// The readers not in use, kept for the next reads of any thread, and what use()
// last set. A reader that stopped is dropped; one started for an earlier use()
// is not taken back.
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
        if (all.idle.empty()) {
            m_reader = std::make_unique<WorkerProcess>(all.program, all.arguments, all.timeout);
        } else {
            m_reader = std::move(all.idle.back());
            all.idle.pop_back();
        }
    }
    ~Borrowed()
    {
        Readers& all = readers();
        const QMutexLocker lock(&all.mutex);
        if (m_generation == all.generation)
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
    throw ZQFailure(AbortReport::readStopped);  // not an answer this program writes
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
    const Borrowed reader;
    const WorkerProcess::Answer answer = reader->ask(request);
    switch (answer.outcome) {
    case WorkerProcess::Answer::Answered: return textsOf(answer.bytes);
    case WorkerProcess::Answer::CouldNotStart: {
        static std::once_flag warned;
        std::call_once(warned, [&] {
            qWarning("The PDF reader %s could not be started (%s); PDFs are read in this process.",
                     qUtf8Printable(reader->program()), answer.bytes.constData());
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
    MemoryLimit::limitGrowth(headroom);
    return WorkerProcess::serve(socket, answerFor);
}

}  // namespace ReaderProcess
