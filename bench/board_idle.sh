#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the board as a user meets it, under a private Xvfb:
#   start to board shown (ms), resident memory (MB), CPU use of an idle open
#   board over 10 s (% of one core), for the operation modes given (default 1 5 7),
#   and the time from a switch press to the highlight change (target under 5 ms).
# Usage: bench/board_idle.sh [APPDIR] [MODE...]     (APPDIR defaults to build/app)
# Targets: start under 400 ms, memory under 80 MB, idle CPU under 1 %.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../build/app}
shift || true
modes=("$@")
((${#modes[@]})) || modes=(1 5 7)

tmp=$(mktemp -d /tmp/vekora-bench.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
mkfifo "$tmp/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/fd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 num <"$tmp/fd"
export DISPLAY=:$num SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
hz=$(getconf CLK_TCK)
pixelwait=$here/../build/bench/board/bench_pixelwait
[[ -x $pixelwait ]] || { echo "build first: $pixelwait is missing" >&2; exit 1; }
sysfile=$here/../build/tools/vekora-sysfile
[[ -x $sysfile ]] || { echo "build first: $sysfile is missing" >&2; exit 1; }

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# The board runs in a child of the process started (its supervisor).
child_of() {
  local s
  for s in /proc/[0-9]*/stat; do
    [[ $(sed 's/.*) //' "$s" 2>/dev/null | cut -d' ' -f2) == "$1" ]] && { s=${s#/proc/}; echo "${s%/stat}"; return; }
  done
  echo "$1"
}
now_ms() { date +%s%3N; }

printf '%-6s %12s %10s %14s\n' mode start_ms rss_MB idle_cpu_%
for mode in "${modes[@]}"; do
  app=$tmp/app-$mode
  cp -a "$src" "$app"
  rm -f "$app/sys/sysfile.ini"
  # A settings file with the mode under test, the other settings at their defaults.
  # Mouse buttons as switches: no joystick needed.
  "$sysfile" "$app/sys/sysfile.ini" OperationMode="$mode" UseJoystickSwitch=false
  # "Shown" is the board ready for the user: its first panel painted in the
  # colour the mode starts with (column 0 lit in the scans, white otherwise).
  case $mode in 5 | 7) want="100 100 250" ;; *) want="255 255 255" ;; esac
  t0=$(now_ms)
  "$app/vekora" >/dev/null 2>&1 &
  pid=$!
  pids+=($pid)
  "$pixelwait" 6 345 $want 20000 >/dev/null || { echo "the board never showed" >&2; exit 1; }
  t1=$(now_ms)
  sleep 1
  board=$(child_of "$pid")
  c0=$(cpu_ticks "$board")
  sleep 10
  c1=$(cpu_ticks "$board")
  rss=$(awk '/VmRSS/ {printf "%.1f", $2/1024}' "/proc/$board/status")
  cpu=$(awk -v a="$c0" -v b="$c1" -v hz="$hz" 'BEGIN {printf "%.2f", (b - a) / hz / 10 * 100}')
  printf '%-6s %12s %10s %14s\n' "$mode" $((t1 - t0)) "$rss" "$cpu"
  kill $pid
  wait $pid 2>/dev/null || true
done

# In process: a switch press to the highlight change on the real window (offscreen).
bin=$here/../build/bench/board/bench_switch_to_highlight
if [[ -x $bin ]]; then
  XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR "$bin" 200 2>/dev/null
fi
