// Waits for a line on standard input, then prints the executable folder that ZQPaths
// resolves (or its error on standard error): the test meanwhile replaces or removes
// this program's file.
#include "filesystem/zq_paths.h"

#include <cstdio>
#include <exception>

int main()
{
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {}
    try {
        std::fputs(ZQPaths::instance().executable().path().toUtf8().constData(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fputs(e.what(), stderr);
        return 1;
    }
}
