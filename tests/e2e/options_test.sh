#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A switch-access option end to end, with the mouse buttons as the switch:
# vekora.ini asks the XY scan to pause after one pass without a press and to
# give each scan's first step extra time. The board shows the pause with no
# column lit, a click resumes the scan without taking anything, and it pauses
# again a pass later. The settings file is never rewritten for it.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

# XY scan (mode 5), 700 ms steps, clipboard output, mouse buttons as switches.
e2e_settings OperationMode=5 ScanInterval=700 UseJoystickSwitch=false VoiceOutput=1
printf 'ScanLoopsBeforePause=1\nFirstStepExtra=3000\n' >"$APP/sys/vekora.ini"
cp "$APP/sys/sysfile.ini" "$E2E_TMP/sysfile.before"
echo -n "" | xclip -selection clipboard -i

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 2p | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'; }
is_pixel() { [[ $(pixel "$1" "$2") == "$3" ]]; }
HIGHLIGHT=100,100,250
NORMAL=255,255,255
NOTICE=255,255,224
no_notice() { ! is_pixel 640 487 $NOTICE; }

"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"

# One pass of ten columns (3.7 s for the first, 700 ms for the others), then the
# pause. The notice stands in the middle of the board; its top padding is above the text.
e2e_wait_for is_pixel 640 487 $NOTICE || e2e_fail "the scan never showed its pause"
is_pixel 6 345 $NORMAL || e2e_fail "a column stays lit while paused: $(pixel 6 345)"
is_pixel 700 700 $NORMAL || e2e_fail "the board is not plain while paused: $(pixel 700 700)"

# A click resumes the scan (the notice goes), and after one more pass it pauses again.
e2e_click_at 700 700
e2e_wait_for no_notice || e2e_fail "the click did not resume the scan"
e2e_wait_for is_pixel 640 487 $NOTICE || e2e_fail "the resumed scan never paused again"
[[ -z $(xclip -o -selection clipboard 2>/dev/null) ]] || e2e_fail "the resuming click took a panel"
kill "$V"
wait "$V" 2>/dev/null || true
cmp -s "$APP/sys/sysfile.ini" "$E2E_TMP/sysfile.before" || e2e_fail "the settings file changed"
grep -q '^ScanLoopsBeforePause=1$' "$APP/sys/vekora.ini" || e2e_fail "vekora.ini lost its option"
echo "PASS options"
