#include "reader_process.h"

#include <cstdlib>
#include <unistd.h>

// A reader as the window starts it; the first argument, when given, is its
// memory headroom in bytes, so that a test can make memory run out.
int main(int argc, char** argv)
{
    const qint64 headroom = argc > 1 ? std::atoll(argv[1]) : ReaderProcess::memoryHeadroom;
    return ReaderProcess::serve(STDIN_FILENO, headroom);
}
