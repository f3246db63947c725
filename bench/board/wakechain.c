// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor this machine puts under a switch press, with no X server and no Qt: a
 * press is handed on five times between processes (benchmark -> X server -> Qt's
 * event thread -> board -> X server -> benchmark), each doing a little work. This
 * passes a byte along a ring of pipes through HOPS processes, each spinning WORK_US
 * microseconds, once every PAUSE_MS as the switch presses are, and prints the
 * median, p95, p99 and the largest time round the ring in milliseconds, in the
 * same form as switchpress. Usage: wakechain HOPS WORK_US ROUNDS [PAUSE_MS] */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "spread.h"

#define MAX_HOPS 16

static void spin_us(long us) {
    const double end = now_ms() + us / 1000.0;
    while (now_ms() < end) {
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: wakechain HOPS WORK_US ROUNDS [PAUSE_MS]\n");
        return 2;
    }
    const int hops = atoi(argv[1]), rounds = atoi(argv[3]);
    const long work_us = atol(argv[2]), pause_ms = argc > 4 ? atol(argv[4]) : 90;
    if (hops < 1 || hops > MAX_HOPS || rounds < 2 || work_us < 0 || pause_ms < 0) return 2;
    int ring[MAX_HOPS + 1][2];
    for (int i = 0; i <= hops; ++i)
        if (pipe(ring[i]) != 0) return 2;
    pid_t children[MAX_HOPS];
    for (int i = 0; i < hops; ++i) {
        children[i] = fork();
        if (children[i] < 0) return 2;
        if (children[i] == 0) {
            char b;
            while (read(ring[i][0], &b, 1) == 1) {
                spin_us(work_us);
                if (write(ring[i + 1][1], &b, 1) != 1) _exit(1);
            }
            _exit(0);
        }
    }
    double* ms = malloc(sizeof(double) * (size_t)rounds);
    if (!ms) return 2;
    int status = 0;
    for (int r = 0; r < rounds && status == 0; ++r) {
        char b = 1;
        const double t0 = now_ms();
        if (write(ring[0][1], &b, 1) != 1 || read(ring[hops][0], &b, 1) != 1) status = 1;
        ms[r] = now_ms() - t0;
        const struct timespec pause = {pause_ms / 1000, (pause_ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
    }
    for (int i = 0; i < hops; ++i) kill(children[i], SIGTERM);
    for (int i = 0; i < hops; ++i) waitpid(children[i], NULL, 0);
    if (status != 0) return status;
    /* The first round starts every process: told apart, as switchpress does with its first press. */
    const int n = rounds - 1;
    double* rest = ms + 1;
    printf("the %d rounds: ", n);
    print_spread(rest, n);
    free(ms);
    return 0;
}
