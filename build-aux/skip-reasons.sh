#!/usr/bin/env bash
# The tests ctest skipped, each with the reason it gave, read from ctest's JUnit report: the
# message of a GoogleTest case's GTEST_SKIP, or the "skipped: ..." line of a script that exits
# with 77. Prints nothing when no test was skipped.
set -eu
report=$1
[ -f "$report" ] || exit 0
awk '
function unescape(s) {
  gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
  gsub(/&amp;/, "\\&", s)
  return s
}
function add(text) {
  if (text != "") reason = reason (reason == "" ? "" : " ") text
}
/<testcase / {
  name = $0
  sub(/.*<testcase name="/, "", name)
  sub(/".*/, "", name)
  skipped = index($0, "status=\"notrun\"") > 0
  reason = ""; fallback = ""; output = 0; gtest = 0
  next
}
!skipped { next }
/<skipped message="/ {
  fallback = $0
  sub(/.*<skipped message="/, "", fallback)
  sub(/".*/, "", fallback)
}
/<system-out>/ { output = 1; sub(/.*<system-out>/, "") }
output {
  line = $0
  if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); output = 0 }
  line = unescape(line)
  if (gtest && line ~ /^\[  SKIPPED \]/) gtest = 0
  else if (gtest) add(line)
  else if (line ~ /: Skipped$/) gtest = 1
  else if (line ~ /^(skipped|SKIPPED): /) { sub(/^[a-zA-Z]*: /, "", line); add(line) }
}
/<\/testcase>/ {
  if (!shown++) print "\nSkipped tests, and why:"
  print "  " unescape(name) ": " (reason != "" ? reason : unescape(fallback))
  skipped = 0
}
' "$report"
