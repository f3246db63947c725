// SPDX-License-Identifier: GPL-3.0-or-later
/* What the press benchmarks share: a monotonic clock in milliseconds, and the
 * spread of a set of times as they print it. */
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static inline double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static inline int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* Sorts the N times in MS and prints their median, p95, p99 and largest, ending the line. */
static inline void print_spread(double* ms, int n) {
    qsort(ms, (size_t)n, sizeof(double), by_value);
#define AT(p) ms[(int)((p) * (n - 1))]
    printf("median %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms\n", AT(0.5), AT(0.95), AT(0.99), ms[n - 1]);
#undef AT
}
