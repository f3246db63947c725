# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the whole-program tests: a private X server, a copy of the
# program folder, and waiting without fixed sleeps where possible.
set -euo pipefail

E2E_PIDS=()
e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n ${E2E_TMP:-} ]] && rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
  [[ -z ${E2E_SHOT:-} ]] || import -window root "$E2E_SHOT" 2>/dev/null || true
  echo "FAIL: $*" >&2
  local log
  for log in "${E2E_TMP:-/nonexistent}"/*.log; do
    [[ -f $log ]] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# e2e_setup APPDIR: a temporary copy of the program folder in $APP, an X server on $DISPLAY.
e2e_setup() {
  local src=$1
  E2E_TMP=$(mktemp -d /tmp/vekora-e2e.XXXXXX)
  APP=$E2E_TMP/app
  cp -a "$src" "$APP"
  rm -f "$APP"/sys/sysfile.ini "$APP"/sys/WordLog_*.txt "$APP"/jisyo/user*.txt "$APP"/jisyo/*-b.txt
  export XDG_RUNTIME_DIR=$E2E_TMP/xdg
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local fifo=$E2E_TMP/displayfd
  mkfifo "$fifo"
  # -noreset: otherwise the keyboard map is reset whenever the last client leaves.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local num
  read -r -t 10 num <"$fifo" || e2e_fail "Xvfb did not start"
  export DISPLAY=:$num
  export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
  unset SESSION_MANAGER
}

# e2e_disk_audio: the programs' sound goes to the file $STREAM through SDL's disk
# driver, at its own pace (real time).
e2e_disk_audio() {
  STREAM=$E2E_TMP/audio.raw
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$STREAM
  unset SDL_DISKAUDIODELAY
}

# e2e_wait_for CMD...: retries CMD for up to 15 s.
e2e_wait_for() {
  local i
  for ((i = 0; i < 150; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# e2e_window NAME: the id of a visible window whose name is NAME.
e2e_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }

# e2e_click_at X Y [BUTTON]
# (No --sync: it waits for a motion event, which never comes when the pointer is already there.)
e2e_click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

# e2e_click_in_window NAME FX FY: click at a fraction of a window's width and height.
e2e_click_in_window() {
  local id x y w h
  id=$(e2e_window "$1")
  [[ -n $id ]] || e2e_fail "no window named $1"
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local /')"
  e2e_click_at $((X + WIDTH * $2 / 100)) $((Y + HEIGHT * $3 / 100))
}

# e2e_click_bottom_row NAME FX: click the settings screen's bottom row of buttons
# (ＯＫ, キャンセル, 今すぐ終了する) at FX % of the window's width, 20 pixels above its
# bottom edge, wherever the pages above make the window end.
e2e_click_bottom_row() {
  local id x y w h
  id=$(e2e_window "$1")
  [[ -n $id ]] || e2e_fail "no window named $1"
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/local /')"
  e2e_click_at $((X + WIDTH * $2 / 100)) $((Y + HEIGHT - 20))
}

# e2e_top_window_at NAME X Y: true when the window named NAME is the top window at X,Y
# (the window under the pointer there is it, or the window manager's frame around it).
# Moves the pointer to X,Y.
e2e_top_window_at() {
  local id under
  id=$(e2e_window "$1")
  [[ -n $id ]] || return 1
  xdotool mousemove "$2" "$3"
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [[ -n $under ]] || return 1
  [[ $under == "$id" ]] || xwininfo -tree -id "$under" | grep -q " $(printf '0x%x' "$id") "
}

e2e_running() { kill -0 "$1" 2>/dev/null; }

# e2e_state PID: what a failed wait for a window saw: the process started as PID and
# its children, and every window named Vekora, shown or not.
e2e_state() {
  local pid=$1
  echo "process $pid: $(ps -o pid=,stat=,etime=,args= --pid "$pid" --ppid "$pid" 2>&1 | tr '\n' ';')"
  local p
  for p in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
    command -v gdb >/dev/null && timeout 30 gdb -p "$p" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' | head -n 60
  done
  local w
  for w in $(xdotool search --name '^Vekora$' 2>/dev/null); do
    echo "window $w: $(xwininfo -id "$w" 2>&1 | grep -E 'Map State|Absolute' | tr -s ' \n' ' ')"
  done
}

# e2e_settings NAME=VALUE...: the default settings with some fields set (by their
# names in the settings table), written as the program folder's settings file.
e2e_settings() {
  "${VEKORA_SYSFILE:?the test runs under CTest, which names the vekora-sysfile tool}" "$APP/sys/sysfile.ini" "$@" ||
    e2e_fail "settings not written: $*"
}

# e2e_pixel X Y: "R,G,B" of the screen at X,Y: one pixel read through Xlib by the
# system's Python (a whole-screen grab is too slow to poll, and so is a Python
# found through version-manager shims); e2e_is_pixel X Y R,G,B.
e2e_pixel() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
d = x11.XOpenDisplay(None)
img = x11.XGetImage(d, x11.XDefaultRootWindow(d), int(sys.argv[1]), int(sys.argv[2]), 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
if not d or not img:
    sys.exit(1)
p = x11.XGetPixel(img, 0, 0)
print(f"{(p >> 16) & 255},{(p >> 8) & 255},{p & 255}")
PY
}
e2e_is_pixel() { [[ $(e2e_pixel "$1" "$2") == "$3" ]]; }

# The full-screen board on the 1280x1024 screen: the centre of panel COLUMN ROW.
panel() { e2e_click_at $((128 * $1 + 64)) $((270 + 137 * $2)); }
# Row N (0-based) of the candidate window showing its five rows (row 0 of any list).
candidate() { e2e_click_in_window 変換 30 $((10 + 20 * $1)); }
# kana COLUMN ROW: picks the kana itself in the candidate window that its panel opens.
kana() {
  panel "$1" "$2"
  e2e_wait_for e2e_window 変換 || e2e_fail "no candidate window for panel $1,$2"
  candidate 0
  e2e_wait_for sh -c '! xdotool search --onlyvisible --name "^変換\$" >/dev/null' ||
    e2e_fail "the candidate window stayed open"
}

# The rudora processes of the program folder $APP.
rudora_pids() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/exe" 2>/dev/null) == "$APP/sys/rudora" ]] && echo "${p#/proc/}"
  done
  return 0
}
rudora_running() { [[ -n $(rudora_pids) ]]; }
rudora_gone() { [[ -z $(rudora_pids) ]]; }
