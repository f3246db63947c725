#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A board that crashes is started again once; crashing again at once, it stays ended
# and says why.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"
ulimit -c 0

board_pid() {
  local id
  id=$(e2e_window Vekora) && [[ -n $id ]] && xdotool getwindowpid "$id" 2>/dev/null
}
board_other_than() { local p; p=$(board_pid) && [[ -n $p && $p != "$1" ]]; }

"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for board_pid || e2e_fail "the board did not appear"
first=$(board_pid)
[[ $first != "$V" ]] || e2e_fail "the board runs without a supervisor"

kill -SEGV "$first"
e2e_wait_for board_other_than "$first" || e2e_fail "the board did not come back after a crash"
second=$(board_pid)
grep -q "crashed (signal 11); starting it again" "$E2E_TMP/vekora.log" || e2e_fail "no word of the restart"

kill -SEGV "$second"
for _ in $(seq 150); do e2e_running "$V" || break; sleep 0.1; done
e2e_running "$V" && e2e_fail "the supervisor went on after a second crash"
status=0
wait "$V" || status=$?
[[ $status -eq 139 ]] || e2e_fail "exit status $status, not 139"
grep -q "crashed again (signal 11)" "$E2E_TMP/vekora.log" || e2e_fail "no word why it was not started again"
[[ -z $(e2e_window Vekora) ]] || e2e_fail "a third board appeared"

# A board that hangs (stopped here: it neither reports nor takes SIGABRT) is ended by the
# supervisor's watchdog after 10 s of silence and started again.
"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for board_pid || e2e_fail "the board did not appear again"
hung=$(board_pid)
kill -STOP "$hung"
for _ in $(seq 300); do board_other_than "$hung" && break; sleep 0.1; done
board_other_than "$hung" || e2e_fail "the hung board was not started again"
grep -q "has not answered for 10 s; ending it" "$E2E_TMP/vekora.log" || e2e_fail "no word of the hang"
e2e_running "$hung" && e2e_fail "the hung board is still there"
echo "PASS crash restart"
