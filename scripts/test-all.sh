#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   build/      the release build: unit, widget, command-line and end-to-end tests, and the tests
#               marked MEMCHECK once more under valgrind memcheck (a slice of their random
#               rounds);
#   build-asan/ the library, tessellor-cli and the tests without widgets, built with
#               AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests run two at a time, as the build does; the end-to-end tests run alone (RUN_SERIAL).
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
stage cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
stage cmake --build build -j2
stage ctest --test-dir build -j2 --output-on-failure

stage cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELLOR_SANITIZE=ON
stage cmake --build build-asan -j2
stage ctest --test-dir build-asan -j2 --output-on-failure
