#include "abort_report.h"

#include "sanitizers.h"
#include "file_message.h"

#include <atomic>
#include <memory>
#include <new>
#include <csignal>
#include <span>
#include <unistd.h>

namespace AbortReport {

const ZQFailureText readStopped{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF stopped unexpectedly, most likely for lack of memory.")};
const ZQFailureText readCrashed{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF crashed the PDF reader: the file is damaged, or memory ran out.")};

namespace {

// Set once by install(), before any read: the same for every file.
QString messagePrefix;
QString stoppedReason;
QString crashedReason;
std::atomic<bool> installed{false};
thread_local const Reading::Messages* fileMessages = nullptr;

// The signals a read that went wrong ends the process with: abort() from
// poppler or the C library, and a fault after poppler went on with a heap that a
// failed allocation left broken.
constexpr int abortSignals[] = {SIGABRT};
constexpr int abortAndFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS};

// Only write() and _exit(): the heap may be what broke.
extern "C" void onFatalSignal(int signal)
{
    if (const Reading::Messages* messages = fileMessages) {
        const QByteArray& message = signal == SIGABRT ? messages->aborted : messages->faulted;
        const ssize_t written = ::write(STDERR_FILENO, message.constData(), size_t(message.size()));
        Q_UNUSED(written);
        ::_exit(1);
    }
    // Not while reading: the default, also for a signal sent from outside.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A stack for the handler on each thread that reads, where a read that
// overflows its own stack can still be reported. A stack already set (a
// sanitizer's) is kept.
class AlternateStack {
public:
    AlternateStack()
    {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        m_memory.reset(new (std::nothrow) char[size]);
        if (!m_memory)
            return;
        stack_t stack{};
        stack.ss_sp = m_memory.get();
        stack.ss_size = size;
        if (::sigaltstack(&stack, nullptr) != 0)
            m_memory.reset();
    }
    ~AlternateStack()
    {
        if (!m_memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    static constexpr size_t size = 64 * 1024;  // the handler needs little; above any system's minimum
    std::unique_ptr<char[]> m_memory;
};

}  // namespace

void install(const QString& program)
{
    messagePrefix = program + u": ";
    stoppedReason = QString::fromUtf8(ZQFailure(readStopped).what());
    crashedReason = QString::fromUtf8(ZQFailure(readCrashed).what());
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : underAddressSanitizer ? std::span<const int>(abortSignals) : abortAndFaultSignals)
        ::sigaction(signal, &action, nullptr);
    installed = true;
}

Reading::Reading(const QString& path) : m_outer(fileMessages)
{
    if (!installed)
        return;
    if (!underAddressSanitizer) {
        static thread_local const AlternateStack stack;
    }
    // The reasons hold nothing to escape, so only the path's part is escaped:
    // this runs before every file a process reads.
    const QString head = messagePrefix + FileMessage::about(path, QString());
    m_messages = {(head + stoppedReason + u'\n').toUtf8(), (head + crashedReason + u'\n').toUtf8()};
    std::atomic_signal_fence(std::memory_order_release);  // the messages are whole before the handler can see them
    fileMessages = &m_messages;
}

Reading::~Reading()
{
    fileMessages = m_outer;
    std::atomic_signal_fence(std::memory_order_release);
}

}  // namespace AbortReport
