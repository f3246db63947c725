#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The carer's tools, as a carer uses them:
# 1. the user learns "かえ" and it is offered; the carer opens the settings screen
#    from the board, deletes the word on the user's words page and presses ＯＫ;
#    the board no longer offers it, and user.txt no longer holds it;
# 2. "vekora @BACKUP=<file>" and "vekora @RESTORE=<file>": a restore brings the
#    files back byte for byte; a damaged archive restores nothing and says why;
#    a restore is refused while the board runs;
# 3. a BACKUP or RESTORE without a path, and a start without a display, end at
#    once with a message and status 1.
APPSRC=$1
source "$(dirname "$0")/lib.sh"
e2e_setup "$APPSRC"

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is_kae() { [[ $(clipboard) =~ ^[[:space:]　]*かえ[[:space:]　]*$ ]]; }
clipboard_filled() { [[ -n $(clipboard) ]]; }
user_has() { iconv -f CP932 -t UTF-8 "$APP/jisyo/user.txt" 2>/dev/null | tr -d '\r' | grep -qx "[0-9]*:$1"; }

# Picks the third candidate after か (with the user's words first: かえ while it is
# learned), speaks it, and waits for it on the clipboard.
speak_third_after_ka() {
  echo -n "" | xclip -selection clipboard -i
  panel 2 1
  e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window for か"
  candidate 2
  e2e_wait_for sh -c '! xdotool search --onlyvisible --name "^変換\$" >/dev/null' ||
    e2e_fail "the candidate window stayed open"
  panel 0 0  # ♪
  e2e_wait_for clipboard_filled || e2e_fail "nothing was spoken to the clipboard"
}

start_board() {
  "$APP/vekora" >>"$E2E_TMP/vekora.log" 2>&1 &
  V=$!
  E2E_PIDS+=($V)
  e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear"
}
stop_board() {
  kill "$V"
  wait "$V" 2>/dev/null || true
}

# Mouse mode, clipboard output, the user's words first.
e2e_settings OperationMode=6 UseJoystickSwitch=false CandidateLimit=10 DictionaryPriority=2 ShowLogo=false VoiceOutput=1

# --- 1. Learn, see it offered, delete it on the settings screen.
start_board
kana 2 1   # か
kana 1 4   # え
panel 1 0  # 確: learns かえ
panel 0 0  # ♪: the sentence ends
speak_third_after_ka
clipboard_is_kae || e2e_fail "the learned word was not offered: the clipboard holds '$(clipboard)'"

e2e_click_at 17 9  # the settings button (the lock is off)
e2e_wait_for e2e_window 設定画面 || e2e_fail "the settings button did not open the settings screen"
id=$(e2e_window 設定画面)
user_has かえ || e2e_fail "the board did not save かえ before the settings screen"
xdotool windowfocus --sync "$id"
xdotool key alt+w       # the user's words page: the newest word is selected
xdotool key Delete
eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/w_/')"
e2e_click_at $((w_X + w_WIDTH - 45)) $((w_Y + w_HEIGHT - 25))  # ＯＫ
e2e_wait_for sh -c '! xdotool search --onlyvisible --name "^設定画面\$" >/dev/null' ||
  e2e_fail "the settings screen stayed open after ＯＫ"
user_has かえ && e2e_fail "user.txt still holds かえ after ＯＫ: $(iconv -f CP932 -t UTF-8 "$APP/jisyo/user.txt")"
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not come back"
speak_third_after_ka
clipboard_is_kae && e2e_fail "the deleted word is still offered"
stop_board
user_has かえ && e2e_fail "the board wrote the deleted word back at its end"

# --- 2. Back up and restore from the command line.
mkdir -p "$E2E_TMP/usb"
kept=$E2E_TMP/kept
mkdir -p "$kept"
cp "$APP/sys/sysfile.ini" "$APP/jisyo/user.txt" "$APP/jisyo/kihon.txt" "$kept/"
"$APP/vekora" "@BACKUP=$E2E_TMP/usb/state.vkb" >"$E2E_TMP/backup.log" 2>&1 || e2e_fail "@BACKUP failed"
[[ -s $E2E_TMP/usb/state.vkb ]] || e2e_fail "@BACKUP wrote no archive"
[[ -z $(e2e_window Vekora) ]] || e2e_fail "@BACKUP started the board"

printf '5:\x82\xa0\r\n' >>"$APP/jisyo/user.txt"
rm "$APP/sys/sysfile.ini"
"$APP/vekora" "@RESTORE=$E2E_TMP/usb/state.vkb" >"$E2E_TMP/restore.log" 2>&1 || e2e_fail "@RESTORE failed"
for f in sysfile.ini user.txt kihon.txt; do
  src=$APP/jisyo/$f
  [[ $f == sysfile.ini ]] && src=$APP/sys/$f
  cmp -s "$kept/$f" "$src" || e2e_fail "$f was not restored byte for byte"
done

head -c 100 "$E2E_TMP/usb/state.vkb" >"$E2E_TMP/usb/cut.vkb"
printf '5:\x82\xa0\r\n' >>"$APP/jisyo/user.txt"
cp "$APP/jisyo/user.txt" "$kept/user-changed.txt"
status=0
"$APP/vekora" "@RESTORE=$E2E_TMP/usb/cut.vkb" >"$E2E_TMP/cut.log" 2>&1 || status=$?
[[ $status == 1 ]] || e2e_fail "a cut archive gave status $status, not 1"
grep -q "nothing was restored" "$E2E_TMP/cut.log" || e2e_fail "a cut archive did not say why: $(cat "$E2E_TMP/cut.log")"
cmp -s "$kept/user-changed.txt" "$APP/jisyo/user.txt" || e2e_fail "a cut archive changed user.txt"

start_board
status=0
"$APP/vekora" "@RESTORE=$E2E_TMP/usb/state.vkb" >"$E2E_TMP/running.log" 2>&1 || status=$?
[[ $status == 1 ]] || e2e_fail "a restore while the board runs gave status $status"
grep -q "running" "$E2E_TMP/running.log" || e2e_fail "a refused restore did not say why"
cmp -s "$kept/user-changed.txt" "$APP/jisyo/user.txt" || e2e_fail "a refused restore changed user.txt"
stop_board

# --- 3. A state command without its path, and a start without a display: a
# message and status 1, no board and no restart.
for word in "@BACKUP=" "@RESTORE=" "@BACKUP"; do
  status=0
  timeout 20 "$APP/vekora" "$word" >"$E2E_TMP/nopath.log" 2>&1 || status=$?
  [[ $status == 1 ]] || e2e_fail "$word gave status $status, not 1: $(cat "$E2E_TMP/nopath.log")"
  grep -q "needs the archive's path" "$E2E_TMP/nopath.log" || e2e_fail "$word did not say why: $(cat "$E2E_TMP/nopath.log")"
  [[ -z $(e2e_window Vekora) ]] || e2e_fail "$word started the board"
done
for display in "" "nohost.invalid:0"; do
  status=0
  timeout 20 env -u QT_QPA_PLATFORM DISPLAY="$display" "$APP/vekora" >"$E2E_TMP/nodisplay.log" 2>&1 || status=$?
  [[ $status == 1 ]] || e2e_fail "no display ('$display') gave status $status, not 1: $(cat "$E2E_TMP/nodisplay.log")"
  grep -q "no display" "$E2E_TMP/nodisplay.log" || e2e_fail "no display ('$display') was not said: $(cat "$E2E_TMP/nodisplay.log")"
  grep -q "crashed" "$E2E_TMP/nodisplay.log" && e2e_fail "no display was taken for a crash"
done
echo "PASS carer"
