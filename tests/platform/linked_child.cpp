// A program a board starts: it waits on its end of the link and ends when the
// board closes or shuts its side. Exit 3: no link was handed to it.
#include "platform/Lifeline.h"

#include <unistd.h>

int main() {
    const int fd = vekora::takeLifeline();
    if (fd < 0) return 3;
    char byte;
    while (::read(fd, &byte, 1) > 0) {
    }
    return 0;
}
