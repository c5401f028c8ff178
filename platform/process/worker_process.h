#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <sys/types.h>

// A helper program that answers requests one at a time over a socket on its
// standard input (its standard output and error stay the caller's, for its own
// messages). The process is started at the first request and kept for the next
// ones. When it dies, hangs past the timeout or sends a frame too long to be an
// answer, that request gets no answer, the process is stopped, and the next
// request starts a fresh one.
//
// One object serves one thread at a time. POSIX only (Linux, macOS).
class WorkerProcess {
public:
    WorkerProcess(QString program, QStringList arguments, std::chrono::milliseconds timeout);
    ~WorkerProcess();  // stops the process
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    struct Answer {
        enum Outcome {
            Answered,
            CouldNotStart,  // error: why posix_spawn failed (e.g. ENOENT, ENOMEM)
            Stopped,        // the process died or broke the protocol before answering
            TimedOut,       // no answer within the timeout; the process was killed
            Cancelled,      // the caller gave up waiting (see ask); the process was killed
        };
        Outcome outcome = Answered;
        QByteArray bytes;
        int error = 0;
        int waitStatus = 0;  // Stopped by dying: how the process ended, as waitpid tells it
    };
    const QString& program() const { return m_program; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Sends the request and waits for its answer, at most the timeout. Throws
    // std::bad_alloc when the answer does not fit in memory (the process is then
    // stopped).
    Answer ask(const QByteArray& request) { return ask(request, m_timeout, -1); }
    // The same with a timeout of its own, and given up as soon as `cancel` (a
    // descriptor, or -1 for none) is readable: the process is killed then, so that
    // a request nobody waits for any more costs nothing further.
    Answer ask(const QByteArray& request, std::chrono::milliseconds timeout, int cancel);

    // The helper's side: reads each request from the socket, writes answer(request)
    // back, and returns 0 when the caller closes it (1 on a broken request).
    static int serve(int socket, const std::function<QByteArray(const QByteArray&)>& answer);

    // Stops the process now, e.g. after an answer that makes no sense; the next
    // request starts a fresh one. Returns how it ended, as waitpid tells it.
    int stop();

    // Whether the process has ended between requests (it closed its end of the
    // socket), and the socket to watch for that with poll(): it reports POLLHUP
    // then. -1 while no process runs.
    bool hasEnded() const;
    int socket() const { return m_socket; }

private:
    int start();  // 0, or the error

    QString m_program;
    QStringList m_arguments;
    std::chrono::milliseconds m_timeout;
    pid_t m_pid = -1;
    int m_socket = -1;
};
