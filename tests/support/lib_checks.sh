# Shared by the script tests that go on after a failed check, so that one run names every
# failure. Source it: $check_dir is a temporary folder removed on every way out, `fail TEXT`
# notes a failure, and `checks_done NAME` ends the test, with status 1 when anything failed.
check_dir=$(mktemp -d "${TMPDIR:-/tmp}/check.XXXXXX") || {
  echo "FAILED: no temporary folder" >&2
  exit 1
}
trap 'rm -rf -- "$check_dir"' EXIT
check_failed=0

fail() {
  echo "FAILED: $*" >&2
  check_failed=1
}

checks_done() {
  [ "$check_failed" = 0 ] || exit 1
  echo "$1: passed"
}
