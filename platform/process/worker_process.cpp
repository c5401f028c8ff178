#include "worker_process.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <new>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A frame is its length (32 bits, this machine's byte order: both ends are the
// same program) and that many bytes. Far above any real message; a longer
// length is garbage.
constexpr quint32 maxFrame = 64 * 1024 * 1024;

#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL;  // a dead peer is an error, not SIGPIPE
#else
constexpr int sendFlags = 0;  // macOS: SO_NOSIGPIPE on the socket instead
#endif

bool sendAll(int socket, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, sendFlags);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

bool writeFrame(int socket, const QByteArray& payload)
{
    const quint32 size = quint32(payload.size());
    return sendAll(socket, reinterpret_cast<const char*>(&size), sizeof size)
        && sendAll(socket, payload.constData(), size_t(payload.size()));
}

enum class ReadResult { Done, Closed, Broken, TimedOut, Cancelled };

constexpr Clock::time_point never = Clock::time_point::max();

// Waits without end when the deadline is never and there is nothing to cancel by.
ReadResult readExactly(int socket, char* data, size_t size, Clock::time_point deadline, int cancel = -1)
{
    while (size > 0) {
        if (deadline != never || cancel >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return ReadResult::TimedOut;
            pollfd wanted[2] = {{socket, POLLIN, 0}, {cancel, POLLIN, 0}};
            const int ready = ::poll(wanted, cancel >= 0 ? 2 : 1, int(std::min<long long>(left, INT_MAX)));
            if (ready < 0 && errno != EINTR)
                return ReadResult::Closed;
            if (ready > 0 && wanted[1].revents != 0)
                return ReadResult::Cancelled;
            if (ready <= 0)
                continue;
        }
        const ssize_t got = ::read(socket, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return ReadResult::Closed;
        data += got;
        size -= size_t(got);
    }
    return ReadResult::Done;
}

ReadResult readFrame(int socket, QByteArray& payload, Clock::time_point deadline, int cancel = -1)
{
    quint32 size = 0;
    if (const ReadResult result = readExactly(socket, reinterpret_cast<char*>(&size), sizeof size, deadline, cancel);
        result != ReadResult::Done)
        return result;
    if (size > maxFrame)
        return ReadResult::Broken;
    payload.resize(qsizetype(size));
    return readExactly(socket, payload.data(), size, deadline, cancel);
}

}  // namespace

WorkerProcess::WorkerProcess(QString program, QStringList arguments, std::chrono::milliseconds timeout)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_timeout(timeout)
{
}

WorkerProcess::~WorkerProcess()
{
    stop();
}

WorkerProcess::Answer WorkerProcess::ask(const QByteArray& request, std::chrono::milliseconds timeout, int cancel)
{
    // A process that died while idle shows only when written to; it is not the
    // request's fault, so a fresh one gets the request once more.
    for (int attempt = 1;; ++attempt) {
        if (m_pid < 0) {
            if (const int error = start())
                return {Answer::CouldNotStart, {}, error};
        }
        if (writeFrame(m_socket, request))
            break;
        // A fresh process that is gone before it could take the request (a crash
        // at its start, say) tells why by how it ended, as one gone while reading.
        const int status = stop();
        if (attempt == 2)
            return {Answer::Stopped, {}, 0, status};
    }
    Answer answer;
    ReadResult result = ReadResult::Broken;
    try {
        result = readFrame(m_socket, answer.bytes, Clock::now() + timeout, cancel);
    } catch (const std::bad_alloc&) {  // no room for the answer: the rest of it would be read as the next one
        stop();
        throw;
    }
    switch (result) {
    case ReadResult::Done: return answer;
    case ReadResult::TimedOut: answer.outcome = Answer::TimedOut; break;
    case ReadResult::Cancelled: answer.outcome = Answer::Cancelled; break;
    case ReadResult::Closed:
    case ReadResult::Broken: answer.outcome = Answer::Stopped; break;
    }
    // A process that closed the socket is already ending: the kill leaves its own
    // end, which the status then tells. One that broke the protocol is killed here.
    const int status = stop();
    if (result == ReadResult::Closed)
        answer.waitStatus = status;
    answer.bytes.clear();
    return answer;
}

int WorkerProcess::start()
{
    int ends[2];
#ifdef SOCK_CLOEXEC
    const int type = SOCK_STREAM | SOCK_CLOEXEC;
#else
    const int type = SOCK_STREAM;
#endif
    if (::socketpair(AF_UNIX, type, 0, ends) != 0)
        return errno;
#ifndef SOCK_CLOEXEC
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
#endif
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(ends[0], SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif

    QList<QByteArray> arguments{QFile::encodeName(m_program)};
    for (const QString& argument : m_arguments)
        arguments << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child's end becomes its standard input (dup2 clears close-on-exec);
    // every other descriptor is closed in the child: close-on-exec from the start
    // where the system allows, and on macOS, where another thread may spawn between
    // socketpair and fcntl, by the spawn itself. Signals the calling thread blocks
    // stay unblocked in the child.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_CLOEXEC_DEFAULT
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    posix_spawnattr_setflags(&attributes, flags);
    const int error = ::posix_spawn(&m_pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        m_pid = -1;
        return error;
    }
    m_socket = ends[0];
    return 0;
}

int WorkerProcess::stop()
{
    int status = 0;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    }
    if (m_socket >= 0)
        ::close(m_socket);
    m_pid = -1;
    m_socket = -1;
    return status;
}

bool WorkerProcess::hasEnded() const
{
    if (m_socket < 0)
        return false;
    pollfd watched{m_socket, 0, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int WorkerProcess::serve(int socket, const std::function<QByteArray(const QByteArray&)>& answer)
{
    QByteArray request;
    for (;;) {
        switch (readFrame(socket, request, never)) {
        case ReadResult::Done: break;
        case ReadResult::Broken: return 1;
        case ReadResult::Closed:
        case ReadResult::TimedOut:
        case ReadResult::Cancelled: return 0;
        }
        if (!writeFrame(socket, answer(request)))
            return 0;
    }
}
