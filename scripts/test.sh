#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the fuzzers for a short while, the whole
# suite under AddressSanitizer and UBSan, and the whole suite in the plain debug build, the
# desktop tests on a private X desktop; then the Debian package, and the Windows build under Wine.
# QUELMAR_FUZZ_SECONDS sets how long each fuzzer runs (30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

QUELMAR_WITH_FUZZERS=1 QUELMAR_WITH_DESKTOP_TESTS=1 QUELMAR_WITH_PACKAGING=1 bash scripts/bootstrap.sh
jobs=$(nproc)
fuzz_seconds=${QUELMAR_FUZZ_SECONDS:-30}

cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/debug -j "$jobs"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELMAR_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUELMAR_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$jobs"

for fuzzer in control_message preferences; do
    corpus="build/fuzz/corpus/$fuzzer"
    mkdir -p "$corpus"
    seeds="tests/fuzz/corpus/${fuzzer/control_message/messages}"
    cp -r "$seeds"/. "$corpus"/
    log="build/fuzz/$fuzzer.log"
    echo "Fuzzing $fuzzer for ${fuzz_seconds}s"
    if ! "build/fuzz/tests/fuzz/${fuzzer}_fuzzer" -max_total_time="$fuzz_seconds" "$corpus" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "The $fuzzer fuzzer found a failure; the input is saved in the current folder."
        exit 1
    fi
    grep -E '^Done' "$log"
done

# The desktop end-to-end tests drive the real program on a private X desktop.
bash scripts/desktop-session.sh bash -c '(cd build/asan && ctest --output-on-failure -j 4) &&
    (cd build/debug && ctest --output-on-failure -j 4)'
echo "Screenshots for review: build/debug/screenshots/"

# The Debian package: built, validated, and (as root) installed, tried and removed.
bash scripts/package.sh
bash scripts/package-check.sh

# Windows: the cross build and its installer, the tests and the program under Wine. The toolchain
# comes from ../shared (or QUELMAR_WINDOWS_TOOLCHAIN); without it this part is left out.
if [[ -f "${QUELMAR_WINDOWS_TOOLCHAIN:-../shared/toolchains/windows-x64}/qt6.4.2-qcoro0.12-mingw-x64.tar.xz" ]]; then
    bash scripts/windows-test.sh
else
    echo "No Windows toolchain here: the Windows build and its checks under Wine are left out."
fi
