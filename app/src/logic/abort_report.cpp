#include "abort_report.h"

#include "address_sanitizer.h"
#include "file_message.h"

#include <atomic>
#include <csignal>
#include <span>
#include <unistd.h>

namespace AbortReport {

const ZQFailureText readStopped{
    QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF stopped unexpectedly, most likely for lack of memory.")};

namespace {

QString messagePrefix;
std::atomic<bool> installed{false};
thread_local const QByteArray* fileMessage = nullptr;

// The signals a read that went wrong ends the process with: abort() from
// poppler or the C library, and a fault after poppler went on with a heap that a
// failed allocation left broken.
constexpr int abortSignals[] = {SIGABRT};
constexpr int abortAndFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS};

// Only write() and _exit(): the heap may be what broke.
extern "C" void onFatalSignal(int signal)
{
    if (const QByteArray* message = fileMessage) {
        const ssize_t written = ::write(STDERR_FILENO, message->constData(), size_t(message->size()));
        Q_UNUSED(written);
        ::_exit(1);
    }
    // Not while reading: the default, also for a signal sent from outside.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void install(const QString& program)
{
    messagePrefix = program + u": ";
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : underAddressSanitizer ? std::span<const int>(abortSignals) : abortAndFaultSignals)
        ::sigaction(signal, &action, nullptr);
    installed = true;
}

Reading::Reading(const QString& path) : m_outer(fileMessage)
{
    if (!installed)
        return;
    m_message = (messagePrefix + FileMessage::about(path, QString::fromUtf8(ZQFailure(readStopped).what())) + u'\n').toUtf8();
    std::atomic_signal_fence(std::memory_order_release);  // the message is whole before the handler can see it
    fileMessage = &m_message;
}

Reading::~Reading()
{
    fileMessage = m_outer;
    std::atomic_signal_fence(std::memory_order_release);
}

}  // namespace AbortReport
