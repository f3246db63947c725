#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The remote-control window of the two-switch mode, with the mouse buttons as the
# switches, as a carer sees it: with the cursor in every row and every column of
# the board, the window never covers the text line or the settings button. Run on the
# bare X server and again under a window manager (openbox), which places windows
# its own way unless the program says where.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"
HIGHLIGHT=100,100,250

# Mode 2 (two-switch sequential): the right button steps the remote's highlight,
# the left button takes the highlighted button.
e2e_settings OperationMode=2 UseJoystickSwitch=false

remote_geometry() {
  local id
  id=$(e2e_window リモコン)
  [[ -n $id ]] || return 1
  xdotool getwindowgeometry --shell "$id" | sed 's/^/R/'
}

# The remote lies wholly below the text line (and so clear of the settings
# button above it), inside the board.
remote_clear() {
  local g
  g=$(remote_geometry) || return 1
  eval "$g"
  ((RY >= TEXT_BOTTOM && RY + RHEIGHT <= BY + BH && RX >= BX && RX + RWIDTH <= BX + BW))
}

# The highlight is on the panel at column $1, row $2 (a point near its top-left
# corner, clear of its caption and picture).
cursor_on() {
  local x=$((BX + BW * $1 / 10 + 5)) y=$((BY + TEXT_BOTTOM_REL + (BH - TEXT_BOTTOM_REL) * $2 / 6 + 5))
  e2e_is_pixel "$x" "$y" "$HIGHLIGHT"
}

switch() { e2e_click_at $((BX + BW - 3)) $((BY + BH - 3)) "$1"; }

# The remote's button $1 (0 top left, 1 top right, 2 bottom right, 3 bottom left) is lit.
remote_lit() {
  local g x y
  g=$(remote_geometry) || return 1
  eval "$g"
  case $1 in
    0) x=$((RX + 10)) y=$((RY + 10)) ;;
    1) x=$((RX + RWIDTH - 10)) y=$((RY + 10)) ;;
    2) x=$((RX + RWIDTH - 10)) y=$((RY + RHEIGHT - 10)) ;;
    3) x=$((RX + 10)) y=$((RY + RHEIGHT - 10)) ;;
  esac
  e2e_is_pixel "$x" "$y" 255,90,90
}
# step_remote K: switch 2 once, and wait until button K is lit.
step_remote() {
  switch 3
  e2e_wait_for remote_lit "$1" || e2e_fail "the remote's button $1 did not light"
}

# Sets BX, BY, BWIDTH, BHEIGHT from the board's window; fails while it cannot be read
# (the window may be replaced just after it is shown), instead of ending the script.
board_geometry() {
  local id g
  id=$(e2e_window Vekora) || return 1
  [[ -n $id ]] || return 1
  g=$(xdotool getwindowgeometry --shell "$id") || return 1
  eval "$(sed 's/^/B/' <<<"$g")"
  [[ -n ${BHEIGHT:-} && -n ${BWIDTH:-} ]]
}

run_board() {
  local label=$1
  # The start-up marks in the log tell how far a board that shows no window got.
  VEKORA_STARTUP_TRACE=1 "$APP/vekora" >"$E2E_TMP/vekora-$label.log" 2>&1 &
  local v=$!
  E2E_PIDS+=($v)
  e2e_wait_for e2e_window Vekora || e2e_fail "$label: the board did not appear; $(e2e_state "$v")"
  e2e_wait_for e2e_window リモコン || e2e_fail "$label: the remote did not appear; $(e2e_state "$v")"
  e2e_wait_for board_geometry || e2e_fail "$label: the board's geometry could not be read; $(e2e_state "$v")"
  BH=$BHEIGHT BW=$BWIDTH
  # The text line: top 250 twips (15 a pixel), 1/5.546 of the board's height tall.
  TEXT_BOTTOM_REL=$(((250 * 5546 + BH * 15 * 1000) / (15 * 5546)))
  TEXT_BOTTOM=$((BY + TEXT_BOTTOM_REL))
  e2e_wait_for remote_clear || e2e_fail "$label: at the start the remote covers the text line: $(remote_geometry | tr '\n' ' ') board $BX,$BY ${BW}x$BH"

  e2e_wait_for remote_lit 0 || e2e_fail "$label: the remote does not start on its first button"
  # A zigzag, right and down in turn, visits every column and every row; the cursor
  # is painted once the remote waits again.
  local c=0 r=0 k
  for ((k = 0; k < 19; k++)); do
    echo "$(date +%T) $label: column $c, row $r"
    e2e_wait_for cursor_on "$c" "$r" || e2e_fail "$label: the cursor did not reach column $c, row $r"
    e2e_wait_for remote_clear ||
      e2e_fail "$label: with the cursor on column $c, row $r the remote covers the text line: $(remote_geometry | tr '\n' ' ')"
    ((k == 18)) && break
    if ((k % 2 == 0)); then
      ((k > 0)) && step_remote 0  # from "↓" on to "→"
      step_remote 1
      switch 1  # take "→": one column right
      c=$(((c + 1) % 10))
    else
      step_remote 2
      step_remote 3
      switch 1  # take "↓": one row down
      r=$(((r + 1) % 6))
    fi
  done
  kill "$v"
  wait "$v" 2>/dev/null || true
}

run_board bare
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || e2e_fail "openbox did not start"
run_board openbox
echo "PASS remote"
