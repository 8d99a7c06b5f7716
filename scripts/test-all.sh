#!/usr/bin/env bash
# Installs what is missing, builds and runs every test in build/: unit, widget, command-line and
# end-to-end tests, and the tests marked MEMCHECK once more under valgrind memcheck. A fresh clone
# (as CI has) builds with make, CMake's default generator, so that CI proves it builds every target
# (the benchmarks aside); an existing build/ keeps its generator. Each folder's sources are
# compiled as a few combined files (a unity build), which takes less than half the processor time
# of file by file.
#
# The end-to-end tests need only the two programs and spend most of their time waiting for windows:
# they run while the tests build, and the other tests run beside them as soon as they are built.
#
# scripts/test-sanitizers.sh builds and runs the tests without widgets once more with
# AddressSanitizer and UndefinedBehaviorSanitizer; run it after changing code that reads files.
# Stops at the first stage that fails; the two test runs both end before a failure is told.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's time goes to the log, to watch how long CI takes.
stage() {
    local start=$SECONDS
    "$@"
    echo "== $((SECONDS - start)) s: $*"
}

stage scripts/install-deps.sh
# The benchmarks are not built here: about 25 processor-seconds that test nothing.
stage cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DTESSELLOR_BENCH=OFF
stage cmake --build build -j2 --target tessellor tessellor-cli

e2e_log=build/e2e.log
# A process group of its own (job control on), so that it can be stopped whole should the build
# fail.
set -m
stage ctest --test-dir build -L e2e -j2 --output-on-failure >"$e2e_log" 2>&1 &
e2e=$!
set +m
trap 'kill -- -$e2e 2>/dev/null || true' EXIT
stage cmake --build build -j2
# The other tests start as soon as they are built, beside the last end-to-end tests; both results
# are shown before either failure stops the script.
others_status=0
stage ctest --test-dir build -LE e2e -j2 --output-on-failure || others_status=$?
e2e_status=0
wait $e2e || e2e_status=$?
trap - EXIT
cat "$e2e_log"
if [ "$e2e_status" -ne 0 ]; then
    echo "End-to-end tests failed." >&2
    exit 1
fi
if [ "$others_status" -ne 0 ]; then
    echo "Tests failed." >&2
    exit 1
fi
