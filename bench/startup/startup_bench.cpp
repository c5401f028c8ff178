// Start-up of the window application, measured from outside the process: the time
// from spawning it to its first painted frame, and its peak resident memory
// (getrusage of the child). Usage: bench_startup [runs] (default 20), after one
// warm-up run. Runs headless unless QT_QPA_PLATFORM is already set.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double millisToShown;
    double peakMegabytes;
};

// Brings ru_maxrss to megabytes from the platform's own unit: 51200 kilobytes on Linux give 50.
double megabytes(const rusage& usage)
{
#ifdef __APPLE__
    return usage.ru_maxrss / (1024.0 * 1024.0);  // bytes
#else
    return usage.ru_maxrss / 1024.0;  // kilobytes
#endif
}

// Spawns the probe with its standard output on a pipe, times the arrival of its "shown" line, then
// reaps it for its exit status and memory use. Fills run only on success; on failure it returns
// false and run keeps its old values.
bool runOnce(const char* probe, Run& run)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The child needs only the write end, which the action before this one has put on its standard
    // output.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(probe), nullptr};

    // Taken right before the spawn, so process creation and loading count towards the result.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: while one is open, read would never report
    // end of file, and a probe that exits without printing would hang the loop below.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", probe, std::strerror(spawned));
        return false;
    }

    std::string output;
    char buffer[64];
    ssize_t count = 0;
    // The text may arrive in pieces, so the search covers everything gathered so far. End of file
    // or a read error ends the loop too, which is why the text is searched again after the wait.
    while (output.find("shown\n") == std::string::npos && (count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, std::size_t(count));
    // Taken before the wait, so that the probe's shutdown is not counted.
    const auto shown = std::chrono::steady_clock::now();
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would give
    // the largest over all runs so far.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0
        || output.find("shown\n") == std::string::npos) {
        std::fprintf(stderr, "the probe did not show its window and exit cleanly\n");
        return false;
    }
    run.millisToShown = std::chrono::duration<double, std::milli>(shown - start).count();
    run.peakMegabytes = megabytes(usage);
    return true;
}

// Takes a copy, since sorting reorders it, and needs at least one value. For four values middle is
// 2, so the mean of the second and third is returned.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi yields 0 for text that is no number, so such an argument ends in the usage message.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_startup [runs >= 1]\n");
        return 2;
    }
    // The final 0 keeps a value that is already set. The probe inherits the variable through
    // environ, and the getenv below cannot return null.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    Run run{};
    if (!runOnce(QUORVEL_STARTUP_PROBE, run))  // warm-up: fills the file cache
        return 1;
    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        // One failed run ends the benchmark without figures.
        if (!runOnce(QUORVEL_STARTUP_PROBE, run))
            return 1;
        times.push_back(run.millisToShown);
        peaks.push_back(run.peakMegabytes);
    }
    std::printf("platform %s, %d runs\n", std::getenv("QT_QPA_PLATFORM"), runs);
    std::printf("start to first painted window: median %.1f ms, min %.1f ms, max %.1f ms\n", median(times),
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    std::printf("peak resident memory: median %.1f MB, max %.1f MB\n", median(peaks),
                *std::max_element(peaks.begin(), peaks.end()));
    return 0;
}
