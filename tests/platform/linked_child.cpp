// SPDX-License-Identifier: GPL-3.0-or-later
// A program a board starts: it waits on its end of the link and ends when the
// board closes or shuts its side. Exit 3: no link was handed to it. Given a file
// name, it first writes there the environment it was started with, one a line.
#include "platform/Lifeline.h"

#include <cstdio>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    const int fd = vekora::takeLifeline();
    if (fd < 0) return 3;
    if (argc > 1) {
        if (FILE* f = std::fopen(argv[1], "w")) {
            for (char** e = environ; e && *e; ++e) std::fprintf(f, "%s\n", *e);
            std::fclose(f);
        }
    }
    char byte;
    while (::read(fd, &byte, 1) > 0) {
    }
    return 0;
}
