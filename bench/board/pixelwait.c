// SPDX-License-Identifier: GPL-3.0-or-later
/* Waits until the screen pixel at X,Y has the colour R,G,B; prints the
 * milliseconds waited. Polls every millisecond: a screenshot tool is too slow
 * to time a start-up. Usage: pixelwait X Y R G B [TIMEOUT_MS] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    int x = atoi(argv[1]), y = atoi(argv[2]);
    unsigned long want = ((unsigned long)atoi(argv[3]) << 16) | ((unsigned long)atoi(argv[4]) << 8) | (unsigned long)atoi(argv[5]);
    long timeout = argc > 6 ? atol(argv[6]) : 10000;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window root = DefaultRootWindow(d);
    long start = now_ms();
    for (;;) {
        XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long px = img ? (XGetPixel(img, 0, 0) & 0xFFFFFF) : 0;
        if (img) XDestroyImage(img);
        if (px == want) break;
        if (now_ms() - start > timeout) return 1;
        struct timespec ms = {0, 1000000};
        nanosleep(&ms, NULL);
    }
    printf("%ld\n", now_ms() - start);
    XCloseDisplay(d);
    return 0;
}
