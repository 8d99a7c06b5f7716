#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   build/      the release build: unit, widget, command-line and end-to-end tests, and the tests
#               marked MEMCHECK once more under valgrind memcheck (a slice of their random
#               rounds);
#   build-asan/ the library, tessellor-cli and the tests without widgets, built with
#               AddressSanitizer and UndefinedBehaviorSanitizer. It is built with make, CMake's
#               default generator, and build/ with Ninja, so that CI proves both build.
# Tests run two at a time, as the build does, end-to-end tests included (each has an X server of its
# own). The sanitizer tree builds, at a lower priority, while the release tests run: much of their
# time is spent waiting for windows and programs, with a processor to spare.
# Stops at the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's time goes to the log, to watch how long CI takes.
stage() {
    local start=$SECONDS
    "$@"
    echo "== $((SECONDS - start)) s: $*"
}

stage scripts/install-deps.sh
stage cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
stage cmake -S . -B build-asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELLOR_SANITIZE=ON
stage cmake --build build -j2

asan_log=build-asan/build.log
# A process group of its own (job control on), so that it can be stopped whole should the release
# tests fail.
set -m
stage nice -n 10 cmake --build build-asan -j2 >"$asan_log" 2>&1 &
asan_build=$!
set +m
trap 'kill -- -$asan_build 2>/dev/null || true' EXIT
stage ctest --test-dir build -j2 --output-on-failure
if ! wait $asan_build; then
    cat "$asan_log"
    echo "The sanitizer build failed." >&2
    exit 1
fi
trap - EXIT
tail -n 1 "$asan_log"
stage ctest --test-dir build-asan -j2 --output-on-failure
