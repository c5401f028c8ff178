#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>
#include <QString>

// poppler ends the process with abort() when an allocation fails, and the C
// library does the same when it finds the heap corrupted; or the process goes on
// with a broken heap and faults. Where PDFs are read in the process itself (the
// command-line tool), this turns such an end into the failure of the file being
// read: its one-line message on standard error and exit status 1, in place of a
// bare "Aborted" or "Segmentation fault" and a core dump. A fault that is a stack
// overflow is told the same way: the handler runs on a stack of its own. The other files' outcomes are lost with the
// process; no output file has been written by then.
namespace AbortReport {

// The reasons given for a file whose read ended its process, here or in a
// reader: an abort (poppler's answer to an allocation that failed), and a fault.
extern const ZQFailureText readStopped;
extern const ZQFailureText readCrashed;

// From now on, an abort or fault on a thread inside a Reading ends the process
// as above; its message begins with "`program`: ". Faults are left to
// AddressSanitizer's report in a build with it. Call once, before any read.
void install(const QString& program);

// The file this thread reads while the object lives, named as the tool's other
// messages name it: by the path it was given. Costs nothing when install() was
// not called. The first Reading on a thread gives the thread the stack that the
// report runs on.
class Reading {
public:
    explicit Reading(const QString& path);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The lines the report writes, by the way the read ended.
    struct Messages {
        QByteArray aborted;
        QByteArray faulted;
    };

private:
    Messages m_messages;
    const Messages* m_outer;
};

}  // namespace AbortReport
