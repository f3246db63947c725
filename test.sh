#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing (the test packages too), builds, and runs every test
# headless: once on the normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short libFuzzer run of every parser of
# outside input (clang, build-fuzz). Warnings are errors in all three trees.
# Each stage's wall time is printed as it ends and again in a summary.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

JOBS=$(nproc)
status=0
timings=()

# stage NAME COMMAND...: runs one stage and notes its wall time. A failing
# test stage marks the run failed and the next stage still runs; a failing
# install or build stops the run.
stage() {
  local name=$1 start rc=0
  shift
  echo "== $name =="
  start=$SECONDS
  "$@" || rc=$?
  timings+=("$(printf '%-62s %5ds%s' "$name" $((SECONDS - start)) "$( ((rc)) && echo '  FAILED')")")
  echo "== $name: $((SECONDS - start)) s =="
  return $rc
}
summary() {
  echo "== wall time of each stage =="
  printf '  %s\n' "${timings[@]}"
}
trap summary EXIT

stage "packages (build, run and test)" scripts/setup-deps.sh --test
stage "configure and build (build)" bash -c '
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKORA_TESTS=ON -DVEKORA_BENCH=ON \
    -DVEKORA_WERROR=ON >/dev/null && cmake --build build -j"$1"' _ "$JOBS"
stage "configure and build (build-asan)" bash -c '
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEKORA_SANITIZE=ON -DVEKORA_TESTS=ON \
    -DVEKORA_BENCH=OFF -DVEKORA_WERROR=ON >/dev/null && cmake --build build-asan -j"$1"' _ "$JOBS"
stage "configure and build (build-fuzz)" bash -c '
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVEKORA_FUZZ=ON -DVEKORA_TESTS=OFF -DVEKORA_BENCH=OFF -DVEKORA_WERROR=ON >/dev/null &&
  cmake --build build-fuzz -j"$1" --target vekora_fuzzers' _ "$JOBS"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/vekora-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stage "tests (build)" ctest --test-dir build --output-on-failure -j2 || status=1
# Whole-program tests drive the normal build; the sanitizer build runs the rest.
stage "tests (build-asan: AddressSanitizer + UndefinedBehaviorSanitizer)" \
  ctest --test-dir build-asan --output-on-failure -j2 -LE 'e2e|package' || status=1
stage "fuzz targets (build-fuzz: libFuzzer, a short run of each)" \
  ctest --test-dir build-fuzz --output-on-failure -j2 || status=1
exit $status
