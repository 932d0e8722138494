#!/usr/bin/env bash
# A test that needs an X server, started without one, reports itself skipped: it exits with the
# skip code, which ctest counts as skipped, and says why; it never passes.
#   x11_tests_skip.sh SKIP_CODE TEST_PROGRAM...
set -uo pipefail
skip_code=$1
shift
for program in "$@"; do
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>&1)
  code=$?
  if [ "$code" -ne "$skip_code" ]; then
    echo "FAIL: $(basename "$program") without an X server exited with $code, not $skip_code"
    echo "$output"
    exit 1
  fi
  if ! grep -q "SKIP.*needs an X server" <<<"$output"; then
    echo "FAIL: $(basename "$program") skipped without saying why"
    echo "$output"
    exit 1
  fi
  echo "$(basename "$program"): skipped, exit code $skip_code"
done
