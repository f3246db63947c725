// SPDX-License-Identifier: GPL-3.0-or-later
/* Starts a program and waits for its first window: a top-level window whose
 * WM_CLASS class or instance is CLASS (case ignored) being mapped. Prints
 * "<ms> <pid of the window's owner> <pid started>" and leaves the program
 * running. The owner comes from _NET_WM_PID: a program that forks (the board
 * under its supervisor) is found too.
 * Usage: windowwait CLASS TIMEOUT_MS PROGRAM [ARG...] */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/select.h>
#include <time.h>

extern char** environ;

static long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000L + t.tv_nsec / 1000L;
}

static int classMatches(Display* d, Window w, const char* want) {
    XClassHint hint;
    if (!XGetClassHint(d, w, &hint)) return 0;
    int match = (hint.res_name && strcasecmp(hint.res_name, want) == 0) || (hint.res_class && strcasecmp(hint.res_class, want) == 0);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return match;
}

static long ownerPid(Display* d, Window w) {
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False), type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data && n == 1)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const char* want = argv[1];
    long timeoutUs = atol(argv[2]) * 1000L;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    long start = now_us();
    pid_t child;
    /* The program's output is not ours to pass on: a caller reading ours would
     * wait for the program to end. Its errors still go where ours go. */
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&child, argv[3], &actions, NULL, argv + 3, environ) != 0) return 2;
    posix_spawn_file_actions_destroy(&actions);
    int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify || e.xmap.event != root) continue;
            if (!classMatches(d, e.xmap.window, want)) continue;
            long ms10 = (now_us() - start) / 100;
            printf("%ld.%ld %ld %ld\n", ms10 / 10, ms10 % 10, ownerPid(d, e.xmap.window), (long)child);
            fflush(stdout);
            return 0;
        }
        long left = timeoutUs - (now_us() - start);
        if (left <= 0) return 1;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {left / 1000000L, left % 1000000L};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
}
