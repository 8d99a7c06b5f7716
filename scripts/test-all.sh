#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   build/      the release build: unit, widget, command-line and end-to-end tests, and the tests
#               marked MEMCHECK once more under valgrind memcheck;
#   build-asan/ the library, tessellor-cli and the tests without widgets, built with
#               AddressSanitizer and UndefinedBehaviorSanitizer.
# Stops at the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
ctest --test-dir build --output-on-failure

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELLOR_SANITIZE=ON
cmake --build build-asan -j2
ctest --test-dir build-asan --output-on-failure
