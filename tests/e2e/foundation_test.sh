#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The board starts on an empty sys/ folder; the settings button and "ＯＫ" write
# the 23 default lines; a second copy ends at once; "今すぐ終了する" ends it.
APPSRC=$1
DATA=$(cd "$(dirname "$0")" && pwd)/data
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
[[ ! -e $APP/sys/sysfile.ini ]] || e2e_fail "settings file written before any save"

# A second copy ends at once and leaves the first running.
timeout 10 "$APP/vekora" >/dev/null 2>&1 || e2e_fail "second instance did not end cleanly"
e2e_running $V || e2e_fail "first instance died"

# The settings button, top left; then "ＯＫ", the rightmost button.
e2e_click_at 18 9
e2e_wait_for e2e_window 設定画面 || e2e_fail "settings screen did not open"
e2e_click_bottom_row 設定画面 88
e2e_wait_for test -s "$APP/sys/sysfile.ini" || e2e_fail "no settings file after ＯＫ"
cmp "$APP/sys/sysfile.ini" "$DATA/default-sysfile.ini" || e2e_fail "settings file differs from the 23 default lines"

# The board is back; the settings button again, then "今すぐ終了する", the leftmost.
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not come back; $(e2e_state "$V")"
# Drawn again (か, column 2 row 1, in the panel colour), so it takes the click.
e2e_wait_for e2e_is_pixel 320 470 255,255,255 || e2e_fail "the board was not drawn again"
e2e_click_at 18 9
e2e_wait_for e2e_window 設定画面 || e2e_fail "settings screen did not open the second time"
e2e_click_bottom_row 設定画面 6
for _ in $(seq 100); do e2e_running $V || break; sleep 0.1; done
e2e_running $V && e2e_fail "the program did not end"
wait $V || e2e_fail "exit status $?"
echo "PASS foundation"
