#!/usr/bin/env bash
# Builds the library, tessellor-cli and the tests without widgets with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs those tests there: memory and undefined-
# behaviour faults that the tests' own checks and valgrind (in scripts/test-all.sh) cannot see.
# Run it after changing code that reads pictures, sheets or map arrays. About 270 s of processor
# time from scratch, under three minutes on an idle 2-core machine.
# ThreadSanitizer, for the threads that decode pictures ahead, builds the same way in a tree of its
# own: cmake -S . -B build-tsan -DTESSELLOR_SANITIZE_THREAD=ON.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELLOR_SANITIZE=ON \
      -DCMAKE_UNITY_BUILD=ON
cmake --build build-asan -j2
ctest --test-dir build-asan -j2 --output-on-failure
