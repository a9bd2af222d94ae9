#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIX_SANITIZE=ON \
  -DFOLIX_REQUIRE_TESTS=ON \
  -DFOLIX_WERROR="${FOLIX_WERROR:-OFF}" >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

# The platform's tests once more as the optimizer builds them without the
# sanitizers, whose instrumentation can hide what it does to code a signal
# handler depends on (a fault caught in the middle of a copy).
cmake -S . -B build-test-plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIX_REQUIRE_TESTS=ON \
  -DFOLIX_WERROR="${FOLIX_WERROR:-OFF}" >/dev/null
cmake --build build-test-plain --target platform_tests
build-test-plain/platform_tests --gtest_brief=1
