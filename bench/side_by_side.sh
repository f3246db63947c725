#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Vekora and Onboard (the Linux on-screen keyboard with switch scanning) side by
# side, in one run under one Xvfb (1280x1024), with the ratios Vekora/Onboard:
#   start to first window: warm (settings written by this version), and a first
#     start that sounds the settings jingle (another version's settings file);
#   resident memory; CPU of an idle board waiting for the mouse (mode 6) and
#   scanning once a second (modes 5 and 7, also once the first pass is over);
#   per-thread CPU of an idle board in every mode; CPU with the pointer resting on
#   a panel with dwelling on (mode 6, it chooses the panel once); a switch press to the highlight
#   change, timed from outside (XTest press, the X server's report of the drawing),
#   and beside it the floor the machine puts under any such press (bench_wakechain).
# Onboard is installed for this benchmark only (apt-get, as root) if it is missing.
# Usage: bench/side_by_side.sh [APPDIR]      (APPDIR defaults to build/app)
# Environment: STARTS (timed starts of each, default 5), IDLE_SECONDS (default 20),
# PRESSES (switch presses timed, default 201: the first apart, then 200).
# Totals count every thread (clock ticks, 1/IDLE_SECONDS %); per-thread figures are exact but
# miss threads that ended in the window (the audio thread of a closed device): their share is
# printed as threads-that-ended.
# The start and the memory are taken again with the next-word list on (NextWordPrediction=1).
# Goals: starts at most 0.3 x Onboard's, memory at most half of Onboard's (<= 60 MB),
# CPU <= 0.1 % of a core in mode 6 (<= 0.3 % resting on a panel, dwelling) and <= 0.3 % in modes 5 and 7, switch press p99 < 3 ms.
set -euo pipefail
# Onboard talks to the session bus: give the run one of its own.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} && -z ${VEKORA_BENCH_BUS:-} ]]; then
  VEKORA_BENCH_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$here/..
src=${1:-$root/build/app}
starts=${STARTS:-5}
idle=${IDLE_SECONDS:-20}
presses_n=${PRESSES:-201}
windowwait=$root/build/bench/board/bench_windowwait
pixelwait=$root/build/bench/board/bench_pixelwait
switchpress=$root/build/bench/board/bench_switchpress
wakechain=$root/build/bench/board/bench_wakechain
sysfile=$root/build/tools/vekora-sysfile
for tool in "$windowwait" "$pixelwait" "$switchpress" "$wakechain" "$sysfile" "$src/vekora"; do
  [[ -x $tool ]] || { echo "build first (cmake --build build): $tool is missing" >&2; exit 1; }
done
if ! command -v onboard >/dev/null; then
  echo "installing onboard for this benchmark" >&2
  apt-get install -y onboard >/dev/null
fi

tmp=$(mktemp -d /tmp/vekora-side.XXXXXX)
running=()
stop_pid() {  # ends a process that is not our child, and waits until it is gone
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 500); do [[ -e /proc/$1 ]] || return 0; read -r -t 0.01 <> <(:) || true; done
  kill -9 "$1" 2>/dev/null || true
}
cleanup() {
  for p in "${running[@]}"; do stop_pid "$p"; done
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
pause() { read -r -t "$1" <> <(:) || true; }

mkfifo "$tmp/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/fd" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 num <"$tmp/fd"
# No sound card here: SDL's dummy driver stands in for one, at the same rate.
export DISPLAY=:$num SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$tmp/xdg HOME=$tmp/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"

version=$(sed -n 's/^project(Vekora VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/ \1 \2 \3/p' "$root/CMakeLists.txt")
app=$tmp/app
cp -a "$src" "$app"
settings() {  # MODE STAMP [NAME=VALUE...]: the default settings with that mode, mouse buttons as switches
  "$sysfile" "$app/sys/sysfile.ini" OperationMode="$1" UseJoystickSwitch=false "${@:3}"
  # The tool writes this version's stamp on the first line; another version's file differs only there.
  sed -i "1s/^\"[^\"]*\"/\"$2\"/" "$app/sys/sysfile.ini"
}

# Starts CLASS's program; sets ms (to its first window), pid (the window's owner)
# and started (the process started).
launch() {
  local class=$1
  shift
  read -r ms pid started < <("$windowwait" "$class" 20000 "$@" 2>>"$tmp/stderr") || { echo "no $class window" >&2; exit 1; }
  running+=("$started" "$pid")
}
finish() { stop_pid "$started"; stop_pid "$pid"; running=(); }

# CPU time of a process in ns, threads that have ended included (the kernel keeps
# it in clock ticks).
hz=$(getconf CLK_TCK)
cpu_ns() { sed 's/.*) //' /proc/"$1"/stat | awk -v hz="$hz" '{printf "%.0f", ($12 + $13) / hz * 1e9}'; }
rss_mb() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
pct() { awk -v a="$1" -v b="$2" -v s="$idle" 'BEGIN {printf "%.3f", (b - a) / 1e9 / s * 100}'; }
# Per-thread CPU time (ns) of PID: "tid name ns" lines.
threads() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" "$(cut -d' ' -f1 "$t/schedstat")"
  done 2>/dev/null
}
median() { sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f (%.1f-%.1f)", m, v[1], v[NR]}'; }
med() { cut -d' ' -f1 <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

# Starts: one warm-up each, then STARTS timed ones, alternating.
: >"$tmp/v_warm" && : >"$tmp/v_jingle" && : >"$tmp/v_jingle_rss" && : >"$tmp/o_warm"
settings 1 "$version"
launch vekora "$app/vekora"; finish
launch Onboard onboard; finish
for _ in $(seq "$starts"); do
  settings 1 "$version"
  launch vekora "$app/vekora"; echo "$ms" >>"$tmp/v_warm"; pause 1; finish
  settings 1 " 0 0 0"
  launch vekora "$app/vekora"; echo "$ms" >>"$tmp/v_jingle"; pause 1; rss_mb "$pid" >>"$tmp/v_jingle_rss"; finish
  launch Onboard onboard; echo "$ms" >>"$tmp/o_warm"; pause 1; finish
done

# Where a warm start goes, by the board's own marks.
settings 1 "$version"
VEKORA_STARTUP_TRACE=1 launch vekora "$app/vekora"; pause 1; finish
trace=$(grep '^vekora-start' "$tmp/stderr" | tail -n 8 | sed 's/^vekora-start /  /')

# Onboard idle.
launch Onboard onboard
pause 2
o0=$(cpu_ns "$pid"); pause "$idle"; o1=$(cpu_ns "$pid")
o_rss=$(rss_mb "$pid")
o_cpu=$(pct "$o0" "$o1")
finish

# Vekora idle in every mode, per thread. The scanning modes are measured twice in
# one run: from 2 s after the start, and in the next window, once the first pass is
# over (in it each panel draws its caption on the highlight colour for the first time).
declare -A v_cpu v_steady
per_thread=""
# CPU of the window that began with "$tmp/t0" and c0 (sets cpu and a per-thread line).
window() {
  local c1
  c1=$(cpu_ns "$pid")
  threads "$pid" | LC_ALL=C sort >"$tmp/t1"
  cpu=$(pct "$c0" "$c1")
  line="$cpu %  |"
  line+=$(LC_ALL=C join "$tmp/t0" "$tmp/t1" 2>/dev/null | awk -v s="$idle" -v total="$((c1 - c0))" '
    {ns = $5 - $3; seen += ns; if (ns > 0) printf " %s %.3f", $2, ns / 1e9 / s * 100}
    END {if (total - seen > 0) printf " threads-that-ended %.3f", (total - seen) / 1e9 / s * 100}')
  mv "$tmp/t1" "$tmp/t0"
  c0=$c1
}
for mode in 1 2 3 4 5 6 7; do
  settings "$mode" "$version"
  launch vekora "$app/vekora"
  pause 2
  threads "$pid" | LC_ALL=C sort >"$tmp/t0"
  c0=$(cpu_ns "$pid"); pause "$idle"; window
  v_cpu[$mode]=$cpu
  [[ $mode == 6 ]] && v_rss=$(rss_mb "$pid")
  per_thread+="  mode $mode: $line"$'\n'
  if [[ $mode == 5 || $mode == 7 ]]; then
    pause "$idle"; window
    v_steady[$mode]=$cpu
    per_thread+="  mode $mode after its first pass: $line"$'\n'
  fi
  finish
done

# Dwelling (mode 6, DwellTime 1000): the pointer comes to rest on a blank panel,
# which it chooses once (a blank types a space), and stays there.
settings 6 "$version"
printf 'DwellTime=1000\n' >"$app/sys/vekora.ini"
xdotool mousemove 700 8
launch vekora "$app/vekora"
pause 2
threads "$pid" | LC_ALL=C sort >"$tmp/t0"
c0=$(cpu_ns "$pid")
xdotool mousemove 570 255 mousemove 576 260
pause "$idle"; window
v_dwell=$cpu
per_thread+="  mode 6, the pointer resting on a panel (dwelling on): $line"$'\n'
finish
rm -f "$app/sys/vekora.ini"

# The next-word list on: the word-pair model (the user's and the general one) is
# read after the board shows, so the start stays as it was; the memory is taken
# once the model is in.
: >"$tmp/v_next" && : >"$tmp/v_next_rss"
settings 6 "$version"
printf 'NextWordPrediction=1\n' >"$app/sys/vekora.ini"
for _ in $(seq "$starts"); do
  launch vekora "$app/vekora"; echo "$ms" >>"$tmp/v_next"; pause 2; rss_mb "$pid" >>"$tmp/v_next_rss"; finish
done
rm -f "$app/sys/vekora.ini"

# A switch press to the highlight change, timed from outside: the XY scan with no
# steps of its own (ScanInterval 60 s) and a first column of blanks that type nothing,
# so presses alternate between taking column 0 and choosing its first blank, and
# each press changes the colour of the panel below it (row 1 of column 0).
blanks="？？？？？？確あいうえお空かきくけこ戻さしすせそ　たちつてと　なにぬねの　はひふへほ　まみむめもやゆよわをん終らりるれろ"
settings 5 "$version" ScanInterval=60000 ActiveLayout="$blanks" UserLayout="$blanks"
launch vekora "$app/vekora"
"$pixelwait" 6 345 100 100 250 20000 >/dev/null || { echo "column 0 never lit" >&2; exit 1; }
pause 1
presses=$("$switchpress" 700 700 6 345 "$presses_n")
finish
# What this machine allows a press with no X server and no Qt: the same five
# hand-overs between processes, with about the board's and the X server's work
# spread over them, at the same pace.
floor=$("$wakechain" 5 150 "$presses_n")

vw=$(median <"$tmp/v_warm"); vj=$(median <"$tmp/v_jingle"); ow=$(median <"$tmp/o_warm")
row() { printf '%-44s %-22s %-22s %-7s %s\n' "$@"; }
echo "Vekora $(sed 's/ /./g; s/^\.//' <<<"$version") and Onboard $(dpkg-query -W -f '${Version}' onboard 2>/dev/null), $(nproc) cores, Xvfb 1280x1024; median (min-max) of $starts starts, CPU over ${idle} s"
row figure Vekora Onboard ratio goal
row "start to first window, warm (ms)" "$vw" "$ow" "$(ratio "$(med "$vw")" "$(med "$ow")")" "<= 0.30"
row "start to first window, with jingle (ms)" "$vj" "$ow" "$(ratio "$(med "$vj")" "$(med "$ow")")" "<= 0.30"
row "resident memory (MB)" "$v_rss" "$o_rss" "$(ratio "$v_rss" "$o_rss")" "<= 0.50, <= 60 MB"
row "  after the jingle: sound bank loaded (MB)" "$(median <"$tmp/v_jingle_rss")" "$o_rss" "" ""
vn=$(median <"$tmp/v_next"); vnr=$(median <"$tmp/v_next_rss")
row "start to first window, next words on (ms)" "$vn" "$ow" "$(ratio "$(med "$vn")" "$(med "$ow")")" "<= 0.30"
row "resident memory, next words on (MB)" "$vnr" "$o_rss" "$(ratio "$(med "$vnr")" "$o_rss")" "<= 0.50, <= 60 MB"
row "CPU idle, waiting for the mouse (mode 6, %)" "${v_cpu[6]}" "$o_cpu" "" "<= 0.1"
row "CPU, pointer resting on a panel, dwelling (%)" "$v_dwell" "-" "" "<= 0.3"
row "CPU scanning once a second (mode 5, %)" "${v_cpu[5]}" "-" "" "<= 0.3"
row "  after its first pass (mode 5, %)" "${v_steady[5]}" "-" "" "<= 0.3"
row "CPU scanning, two-split (mode 7, %)" "${v_cpu[7]}" "-" "" "<= 0.3"
row "  after its first pass (mode 7, %)" "${v_steady[7]}" "-" "" "<= 0.3"
echo "switch press to highlight change (p99 goal < 3 ms): $presses"
echo "  this machine's floor, 5 hand-overs between processes of 0.15 ms each (no X, no Qt): $floor"
echo "CPU of an idle board by mode, % of a core: total | threads that ran"
printf '%s' "$per_thread"
echo "A warm start by the board's own marks (ms from main):"
echo "$trace"
