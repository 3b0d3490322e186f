#!/usr/bin/env bash
# The core's link check refuses a core library that calls a window or a key: building the
# probe must fail, and fail on exactly those calls.
set -u
build_dir=$1
target=$2
out=$(cmake --build "$build_dir" --target "$target" 2>&1)
if [ $? -eq 0 ]; then
  echo "FAILED: $target linked although it calls ShowMessage and WaitKey"
  exit 1
fi
status=0
for call in 'zor::ShowMessage' 'pc::WaitKey'; do
  if ! grep -q "undefined reference to \`$call" <<<"$out"; then
    echo "FAILED: the link did not refuse $call"
    status=1
  fi
done
[ $status = 0 ] || echo "$out" | tail -20
exit $status
