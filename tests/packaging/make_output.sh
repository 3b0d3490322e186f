#!/usr/bin/env bash
# The project's Makefile driving a miniature project of its own kind (a subfolder, GoogleTest
# cases, a script test): `make build` prints no "Entering directory" lines of the makes that
# cmake runs, and `make test` ends with every skipped test and the reason it gave, keeping
# ctest's status.
set -u
. "$(dirname "$0")/../support/lib_checks.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
mini=$check_dir/mini
mkdir -p "$mini/build-aux" "$mini/sub"
cp "$root/Makefile" "$mini/"
cp "$root/build-aux/skip-reasons.sh" "$mini/build-aux/"
printf '#!/bin/sh\nexit 0\n' >"$mini/build-aux/deps.sh"
chmod +x "$mini/build-aux/deps.sh"
cat >"$mini/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(mini CXX)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
add_subdirectory(sub)
END
cat >"$mini/sub/CMakeLists.txt" <<'END'
add_executable(mini_tests mini_test.cpp)
target_link_libraries(mini_tests PRIVATE GTest::gtest GTest::gtest_main)
gtest_discover_tests(mini_tests)
add_test(NAME script_skip COMMAND sh -c "echo 'skipped: no frobnicator here'; exit 77")
set_tests_properties(script_skip PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME fails_on_request COMMAND sh -c "[ ! -e ${CMAKE_BINARY_DIR}/fail ]")
END
cat >"$mini/sub/mini_test.cpp" <<'END'
#include <gtest/gtest.h>
TEST(Mini, Runs) { EXPECT_EQ(1 + 1, 2); }
TEST(Mini, Skips) { GTEST_SKIP() << "needs a <device> & a \"driver\""; }
END

# Run as a user would, not as a make below the one that runs this test: a make given variables
# on its command line (make sanitize-test) hands them on in the environment too.
in_mini() {
  (cd "$mini" && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS -u BUILD -u WORKDIR -u CMAKE_FLAGS \
    -u DEPS_FLAGS -u FUZZ_BUILD -u FUZZ_SECONDS make "$@" JOBS=2 2>&1)
}

out=$(in_mini build)
[ -x "$mini/build/sub/mini_tests" ] || fail "make build built nothing: $out"
grep -E "(Entering|Leaving) directory" <<<"$out" && fail "make build names the directories it enters"

summary=$'Skipped tests, and why:\n  Mini.Skips: needs a <device> & a "driver"\n  script_skip: no frobnicator here'
out=$(in_mini test)
status=$?
[ $status = 0 ] || fail "make test failed ($status): $out"
[ "$(tail -3 <<<"$out")" = "$summary" ] || fail "make test ends with: $(tail -5 <<<"$out")"

touch "$mini/build/fail"
out=$(in_mini test)
status=$?
[ $status != 0 ] || fail "make test passed with a failing test"
grep -qF "  script_skip: no frobnicator here" <<<"$out" || fail "no reasons after a failure: $out"

checks_done "make output"
