#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The call bell end to end, heard through SDL's disk audio driver (the stream of
# the audio device, written in real time; a device opened anew starts the file
# anew, and nothing else sounds here: the cues are off, as the bell ignores them).
# Holding switch 1 (the left button) for CallBellHold rings it, again every two
# seconds, from
#  1. a paused XY scan with the settings button locked,
#  2. the candidate window waiting in the two-switch mode (the hold's press takes
#     its candidate as it goes down; the bell rings all the same),
#  3. mouse mode, where the hold's click takes no panel;
# and a "呼" panel of the user's layout rings it. Each time the next click
# silences it: the device then closes and its stream stops growing.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"
HERE=$(dirname "$0")
e2e_disk_audio

rings() { /usr/bin/python3 "$HERE/bell_rings.py" "$STREAM" | cut -d' ' -f1; }
peak() { /usr/bin/python3 "$HERE/bell_rings.py" "$STREAM" | cut -d' ' -f2; }
rang_at_least() { (($(rings) >= $1)); }
# The device closed: SDL's disk driver writes while it is open, and no process
# holds the stream's file open any more.
stream_still() { [[ -z $(find /proc/[0-9]*/fd -lname "$STREAM" 2>/dev/null | head -n1) ]]; }

start_board() {
  rm -f "$STREAM"
  "$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
  V=$!
  E2E_PIDS+=($V)
  e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
}
stop_board() {
  kill "$V"
  wait "$V" 2>/dev/null || true
}

# hold_to_ring X Y WHAT: hold the left button at X,Y until the bell rings, let go,
# hear it ring again, then click to silence it.
hold_to_ring() {
  xdotool mousemove "$1" "$2" mousedown 1
  e2e_wait_for rang_at_least 1 || e2e_fail "$3: holding switch 1 did not ring the bell"
  xdotool mouseup 1
  e2e_wait_for rang_at_least 2 || e2e_fail "$3: the bell did not ring again"
  # Read once the first stroke is whole in the stream: the second has begun.
  (($(peak) > 29000)) || e2e_fail "$3: the bell is not at full volume (peak $(peak))"
  silence "$3"
}
silence() {
  e2e_click_at 700 700
  e2e_wait_for stream_still || e2e_fail "$1: a click did not silence the bell"
  local n
  n=$(rings)
  (($n < 31)) || e2e_fail "$1: the bell rang $n times"
}

# --- 1. XY scan paused after a pass, settings button locked (3 s hold).
e2e_settings OperationMode=5 ScanInterval=300 UseJoystickSwitch=false VoiceOutput=1 FeedbackSound=3
printf 'ScanLoopsBeforePause=1\nSettingsLock=1\nCallBellHold=1000\n' >"$APP/sys/vekora.ini"
start_board
NOTICE=255,255,224
e2e_wait_for e2e_is_pixel 640 487 $NOTICE || e2e_fail "the scan never paused"
hold_to_ring 700 700 "paused scan"
stop_board

# --- 2. Two-switch direct (mode 4): right, right, down, both: か; its candidate window waits.
e2e_settings OperationMode=4 UseJoystickSwitch=false VoiceOutput=1 FeedbackSound=3
printf 'CallBellHold=1000\n' >"$APP/sys/vekora.ini"
start_board
xdotool mousemove 700 700
e2e_click_at 700 700 3
e2e_click_at 700 700 3
e2e_click_at 700 700 1
xdotool mousedown 1 mousedown 3 mouseup 1 mouseup 3
e2e_wait_for e2e_window 変換 || e2e_fail "the candidate window did not open"
# The hold's press takes the lit candidate as it goes down, as every press there does.
hold_to_ring 700 700 "candidate window"
stop_board

# --- 3. Mouse mode, a user layout with "呼" in column 4, row 0.
LAYOUT="♪s1s2s3s4s5確あいうえお空かきくけこ戻さしすせそ呼たちつてと　なにぬねの　はひふへほ　まみむめもやゆよわをん終らりるれろ"
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=1 FeedbackSound=3 LayoutChoice=1 \
  "UserLayout=$LAYOUT" "ActiveLayout=$LAYOUT"
printf 'CallBellHold=1000\n' >"$APP/sys/vekora.ini"
start_board
e2e_wait_for e2e_is_pixel 320 470 255,255,255 || e2e_fail "the board was not drawn"
hold_to_ring 320 470 "mouse mode"   # held on か
# Neither the hold's click nor the silencing one took か.
! e2e_window 変換 >/dev/null || e2e_fail "the click of the hold took a panel"
rm -f "$STREAM"
e2e_click_at 585 265                # 呼
e2e_wait_for rang_at_least 1 || e2e_fail "the 呼 panel did not ring the bell"
silence "呼 panel"
! e2e_window 変換 >/dev/null || e2e_fail "a silencing click took a panel"
stop_board
echo "PASS bell"
