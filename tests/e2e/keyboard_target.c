// SPDX-License-Identifier: GPL-3.0-or-later
/* A small program for the keyboard tests to type into: one window that takes
 * the focus and prints every key event it receives, one line each:
 *   ready <window id>
 *   press <keycode> <keysym hex>     release <keycode> <keysym hex>
 *   focus-in / focus-out
 *   sync                              (the window's property VEKORA_TEST_SYNC was set:
 *                                      every event before it has been printed)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <unistd.h>

/* A focus request that races the window manager must not end the program. */
static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 320, 200, 0, 0, 0xffffff);
    XStoreName(d, w, "keyboard target");
    XSetErrorHandler(ignoreErrors);
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask);
    const Atom syncAtom = XInternAtom(d, "VEKORA_TEST_SYNC", False);
    XMapRaised(d, w);
    XEvent e;
    /* Wait until viewable, also when a window manager maps a frame around it.
     * A window manager that is still starting may drop the map request: ask again. */
    for (int i = 0; i < 1000; ++i) {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        if (a.map_state == IsViewable) break;
        if (i % 50 == 49) XMapRaised(d, w);
        usleep(10000);
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    printf("ready %lu\n", (unsigned long)w);
    fflush(stdout);
    for (;;) {
        XNextEvent(d, &e);
        if (e.type == MappingNotify) {
            XRefreshKeyboardMapping(&e.xmapping);
        } else if (e.type == KeyPress || e.type == KeyRelease) {
            char buf[16];
            KeySym sym = 0;
            XLookupString(&e.xkey, buf, sizeof buf, &sym, NULL);
            printf("%s %u %lx\n", e.type == KeyPress ? "press" : "release", e.xkey.keycode, (unsigned long)sym);
            fflush(stdout);
        } else if (e.type == PropertyNotify && e.xproperty.atom == syncAtom && e.xproperty.state == PropertyNewValue) {
            printf("sync\n");
            fflush(stdout);
        } else if (e.type == FocusIn || e.type == FocusOut) {
            if (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed) {
                printf("%s\n", e.type == FocusIn ? "focus-in" : "focus-out");
                fflush(stdout);
            }
        }
    }
}
