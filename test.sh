#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: once on the
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# a short libFuzzer run of every parser of outside input (clang, build-fuzz).
# Warnings are errors in all three trees.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/setup-deps.sh
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKORA_WERROR=ON >/dev/null
cmake --build build -j"$JOBS"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEKORA_SANITIZE=ON -DVEKORA_BENCH=OFF -DVEKORA_WERROR=ON >/dev/null
cmake --build build-asan -j"$JOBS"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVEKORA_FUZZ=ON -DVEKORA_TESTS=OFF -DVEKORA_BENCH=OFF -DVEKORA_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$JOBS" --target vekora_fuzzers

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/vekora-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
echo "== tests (build) =="
ctest --test-dir build --output-on-failure -j2 || status=1
echo "== tests (build-asan: AddressSanitizer + UndefinedBehaviorSanitizer) =="
# Whole-program tests drive the normal build; the sanitizer build runs the rest.
ctest --test-dir build-asan --output-on-failure -j2 -LE e2e || status=1
echo "== fuzz targets (build-fuzz: libFuzzer, a short run of each) =="
ctest --test-dir build-fuzz --output-on-failure -j2 || status=1
exit $status
