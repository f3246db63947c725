// SPDX-License-Identifier: GPL-3.0-or-later
/* Times a switch press to the highlight change as a user meets it: presses the
 * left mouse button (a switch) on the board through XTest, then waits until the
 * screen pixel at X,Y has changed colour, and releases. The X server reports each
 * drawing on the screen (Damage), so the wait costs no polling that would compete
 * with the board for the processor. Every press must change that pixel (the
 * board's scan is set up so). Prints the median, p95, p99 and the largest time
 * in milliseconds. Usage: switchpress CLICK_X CLICK_Y X Y PRESSES
 * (SWITCHPRESS_EACH=1 prints each press's time to stderr; SWITCHPRESS_SETTLE_MS sets the
 * pause after each release.) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "spread.h"

static void pause_us(long us) {
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&t, NULL);
}

static unsigned long pixel(Display* d, int x, int y) {
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long px = img ? (XGetPixel(img, 0, 0) & 0xFFFFFF) : 0;
    if (img) XDestroyImage(img);
    return px;
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: switchpress CLICK_X CLICK_Y X Y PRESSES\n");
        return 2;
    }
    const int cx = atoi(argv[1]), cy = atoi(argv[2]), x = atoi(argv[3]), y = atoi(argv[4]), presses = atoi(argv[5]);
    if (presses < 1) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    int ev, er, major, minor;
    if (!XTestQueryExtension(d, &ev, &er, &major, &minor)) {
        fprintf(stderr, "switchpress: no XTest\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fprintf(stderr, "switchpress: no Damage\n");
        return 2;
    }
    XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
    XTestFakeMotionEvent(d, -1, cx, cy, 0);
    XSync(d, False);
    pause_us(100000);
    /* Between presses: 60 ms by default, which keeps the board's audio device open
     * from one press's cue to the next; a longer SWITCHPRESS_SETTLE_MS lets it close,
     * as between the presses of a user who takes their time. */
    const char* settle = getenv("SWITCHPRESS_SETTLE_MS");
    const long settle_us = settle ? atol(settle) * 1000L : 60000L;
    double* ms = malloc(sizeof(double) * (size_t)presses);
    if (!ms) return 2;
    for (int i = 0; i < presses; ++i) {
        const unsigned long before = pixel(d, x, y);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        const double t0 = now_ms();
        XTestFakeButtonEvent(d, 1, True, 0);
        XFlush(d);
        double changed = -1;
        while (changed < 0) {
            const double left = 5000 - (now_ms() - t0);
            if (left <= 0) {
                fprintf(stderr, "switchpress: press %d changed nothing at %d,%d\n", i + 1, x, y);
                return 1;
            }
            if (!XPending(d)) {
                struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
                poll(&p, 1, (int)left + 1);
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != damageEvent + XDamageNotify) continue;
            const XRectangle a = ((XDamageNotifyEvent*)&e)->area;
            if (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) continue;
            const double at = now_ms();
            if (pixel(d, x, y) != before) changed = at;
        }
        ms[i] = changed - t0;
        if (getenv("SWITCHPRESS_EACH")) fprintf(stderr, "%d %.2f\n", i + 1, ms[i]);
        /* Held long enough for the board to take the press, then let go and settle. */
        pause_us(30000);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        pause_us(settle_us);
    }
    /* The first press shows the board's dimmed colours for the first time, and each
     * panel draws its caption on them once: told apart from the presses after it. */
    const double first = ms[0];
    const int n = presses - 1;
    double* rest = ms + 1;
    if (n > 0) {
        printf("first press %.2f ms; the %d after it: ", first, n);
        print_spread(rest, n);
    } else
        printf("first press %.2f ms\n", first);
    XCloseDisplay(d);
    free(ms);
    return 0;
}
