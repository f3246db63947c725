#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures from the real program: a copy of the program folder,
# started under an X server of its own (no window manager, 1280x1024), worked with
# xdotool through the whole-program tests' helpers (tests/e2e/lib.sh), and the
# screen grabbed with ImageMagick's import. It needs the test packages
# (scripts/setup-deps.sh --test).
#   scripts/make-doc-images.sh                       builds build/ if needed; pictures into docs/images
#   scripts/make-doc-images.sh BUILD_DIR [OUT_DIR]   uses that build as it is
# The pictures:
#   board.png          the board just started (mouse mode, default colours and layout)
#   board-writing.png  the board with a few kana written
#   candidate.png      the candidate window open over the board
#   settings.png       the settings screen's first page
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if (($# == 0)); then
  build=$root/build
  [[ -f $build/build.ninja ]] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
else
  build=$(cd "$1" && pwd)
fi
out=${2:-$root/docs/images}
mkdir -p "$out"
out=$(cd "$out" && pwd)

export VEKORA_SYSFILE=${VEKORA_SYSFILE:-$build/tools/vekora-sysfile}
for need in "$build/app/vekora" "$VEKORA_SYSFILE"; do
  [[ -x $need ]] || { echo "make-doc-images: $need is not built" >&2; exit 1; }
done
for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "make-doc-images: $tool is missing (scripts/setup-deps.sh --test)" >&2; exit 1; }
done

source "$root/tests/e2e/lib.sh"
e2e_setup "$build/app"

# The screen is still: the last two grabs are the same. A picture waits for this,
# so that no half-drawn window is taken.
SHOT_HASH=$E2E_TMP/last-grab
screen_still() {
  local now
  now=$(import -window root rgb:- | md5sum)
  if [[ -f $SHOT_HASH && $(<"$SHOT_HASH") == "$now" ]]; then return 0; fi
  echo "$now" >"$SHOT_HASH"
  return 1
}
wait_still() {
  rm -f "$SHOT_HASH"
  e2e_wait_for screen_still || e2e_fail "the screen did not settle for $1"
}
# picture NAME [WINDOW]: the whole screen, or one window, as NAME.png, without the
# time stamps that would change the file at every run.
picture() {
  import -window "${2:-root}" -strip -define png:exclude-chunks=date,time "$out/$1.png"
  echo "made $out/$1.png"
}

NORMAL=255,255,255  # a panel's default colour
# The mouse mode (clicks), its switches the mouse buttons, output to the clipboard
# (no speech program): nothing on the board moves by itself.
e2e_settings OperationMode=6 UseJoystickSwitch=false VoiceOutput=1

"$APP/vekora" >"$E2E_TMP/vekora.log" 2>&1 &
V=$!
E2E_PIDS+=($V)
e2e_wait_for e2e_window Vekora || e2e_fail "the board did not appear: $(e2e_state $V)"
e2e_wait_for e2e_is_pixel 320 470 $NORMAL || e2e_fail "the board was not drawn"
wait_still board.png
picture board

# あ (column 1, row 1), り (column 9, row 2), then が: the second entry that か
# (column 2, row 1) offers.
kana 1 1
kana 9 2
panel 2 1
e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window for か"
candidate 1
e2e_wait_for sh -c '! xdotool search --onlyvisible --name "^変換\$" >/dev/null' ||
  e2e_fail "the candidate window stayed open"
xdotool mousemove 1270 1010  # the pointer off the panels
wait_still board-writing.png
picture board-writing

# と (column 4, row 5) after ありが: と, ど and the words that go on from ありが.
panel 4 5
e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window for と"
xdotool mousemove 1270 1010
wait_still candidate.png
picture candidate
candidate 0
kill "$V"
wait "$V" 2>/dev/null || true

# The settings screen alone, as the settings launcher opens it.
"$APP/vekora" @menu >"$E2E_TMP/settings.log" 2>&1 &
S=$!
E2E_PIDS+=($S)
e2e_wait_for e2e_window 設定画面 || e2e_fail "the settings screen did not appear"
wait_still settings.png
picture settings "$(e2e_window 設定画面)"
kill "$S"
wait "$S" 2>/dev/null || true
