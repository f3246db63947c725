#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 設定 opens vekora on the settings screen alone: "ＯＫ" writes the settings file
# and the program ends without ever showing the board. Started twice, it opens
# two settings screens. vekora's own arguments are separate words: a settings
# file and "@menu" given as two arguments, or as one, name that file exactly.
APPSRC=$1
[[ -x $APPSRC/vekora && -x $APPSRC/設定 ]] || { echo "SKIP: vekora or 設定 not built"; exit 77; }
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

settings_windows() { xdotool search --onlyvisible --name '^設定画面$' 2>/dev/null || true; }
settings_window_count() { [[ $(settings_windows | wc -l) -eq $1 ]]; }
board_shown() { xdotool search --onlyvisible --name '^Vekora$' >/dev/null 2>&1; }

# Clicks "ＯＫ" (the rightmost of the buttons along the bottom) in window $1 and
# waits for its program to end.
ok_and_wait_for_end() {
  local id=$1 pid
  pid=$(xdotool getwindowpid "$id") || e2e_fail "no process for the settings window"
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local w_/')"
  xdotool windowraise "$id"  # two screens open at the same place
  e2e_click_at $((w_X + w_WIDTH - OK_FROM_RIGHT)) $((w_Y + w_HEIGHT - OK_FROM_BOTTOM))
  for _ in $(seq 100); do
    board_shown && e2e_fail "the board opened after ＯＫ"
    e2e_running "$pid" || return 0
    sleep 0.1
  done
  e2e_fail "the program did not end after ＯＫ"
}

# Where "ＯＫ" lies, from the window's bottom right corner (pixels).
OK_FROM_RIGHT=45 OK_FROM_BOTTOM=25

timeout 10 "$APP/設定" || e2e_fail "設定 did not start vekora (status $?)"
e2e_wait_for settings_window_count 1 || e2e_fail "the settings screen did not open"
board_shown && e2e_fail "the board opened with the settings screen"
[[ ! -e $APP/sys/sysfile.ini ]] || e2e_fail "settings file written before ＯＫ"
ok_and_wait_for_end "$(settings_windows | head -n1)"

[[ -s $APP/sys/sysfile.ini ]] || e2e_fail "no settings file after ＯＫ"
lines=$(tr -cd '\n' <"$APP/sys/sysfile.ini" | wc -c)
[[ $lines -eq 23 ]] || e2e_fail "settings file has $lines lines, not 23"
[[ $(tr -cd '\r' <"$APP/sys/sysfile.ini" | wc -c) -eq 23 ]] || e2e_fail "settings file lines do not end in CR LF"
sed -n 2p "$APP/sys/sysfile.ini" | grep -qx $'5\r' || e2e_fail "line 2 is not the default operation mode"

# Started twice in a row: two settings screens, each ends on its own.
timeout 10 "$APP/設定" || e2e_fail "first start failed"
timeout 10 "$APP/設定" || e2e_fail "second start failed"
e2e_wait_for settings_window_count 2 || e2e_fail "two starts did not open two settings screens"
for id in $(settings_windows); do ok_and_wait_for_end "$id"; done
[[ -z $(settings_windows) ]] || e2e_fail "a settings screen stayed open"
# A settings file named on the command line: as two arguments, and as one.
mkdir -p "$E2E_TMP/carer"
"$APP/vekora" "@FILE=$E2E_TMP/carer/two.ini" @menu >"$E2E_TMP/two.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for settings_window_count 1 || e2e_fail "@FILE=… @menu did not open the settings screen"
ok_and_wait_for_end "$(settings_windows | head -n1)"
"$APP/vekora" "@FILE=$E2E_TMP/carer/one.ini@menu" >"$E2E_TMP/one.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for settings_window_count 1 || e2e_fail "@FILE=…@menu did not open the settings screen"
ok_and_wait_for_end "$(settings_windows | head -n1)"
written=$(cd "$E2E_TMP/carer" && printf '[%s]' *)
[[ $written == "[one.ini][two.ini]" ]] || e2e_fail "the settings went to $written, not [one.ini][two.ini]"
echo "PASS settings"
