#!/usr/bin/env bash
# Runs every fuzzer of a fuzzing build side by side for the same time, each on its seed corpus
# in the sources and a corpus of its own in the build, and prints what each did. An input that
# crashes a fuzzer, or breaks a property it checks, is kept in the build and fails the run;
# it goes into the harness's corpus with its fix.
# Usage: run-fuzzers.sh BUILD SECONDS
set -u
build=$(realpath "$1")
seconds=$2
source=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz-runs
mkdir -p "$work"

fuzzers=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] && fuzzers+=("$(basename "$f")")
done
[ ${#fuzzers[@]} -gt 0 ] || { echo "run-fuzzers: no fuzzers in $build/fuzz" >&2; exit 1; }

run_one() {
  local fuzzer=$1 name=${1#fuzz_}
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  # The new inputs go into the build's corpus, the first folder; the seeds stay as they are.
  "$build/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$name/findings/" \
    "$work/$name/corpus" "$source/fuzz/$name/corpus" >"$work/$name/log" 2>&1
  echo $? >"$work/$name/status"
}

# As many at once as there are cores, all of them on a machine that has enough.
for fuzzer in "${fuzzers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
    wait -n
  done
  run_one "$fuzzer" &
done
wait

crashed=0
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer#fuzz_}
  log=$work/$name/log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  seeds=$(find "$source/fuzz/$name/corpus" -type f | wc -l)
  printf 'fuzz %-20s %10s runs in %s s, %7s per second, %2d seeds\n' \
    "$name" "${runs:-?}" "$seconds" "${speed:-?}" "$seeds"
  if [ "$(cat "$work/$name/status")" != 0 ]; then
    crashed=$((crashed + 1))
    echo "FAILED: fuzz_$name; its log ends:" >&2
    tail -n 40 "$log" >&2
    for finding in "$work/$name/findings"/*; do
      [ -f "$finding" ] && echo "the input: $finding (put it into fuzz/$name/corpus with the fix)" >&2
    done
  fi
done
echo "fuzz: ${#fuzzers[@]} fuzzers, $crashed failed"
[ "$crashed" = 0 ]
