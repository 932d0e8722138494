#!/usr/bin/env bash
# A test that needs an X server, started without one, reports itself skipped: it exits with 77,
# which ctest counts as skipped, and says why; it never passes.
#   x11_tests_skip.sh TEST_PROGRAM...
set -uo pipefail
for program in "$@"; do
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>&1)
  code=$?
  if [ "$code" -ne 77 ]; then
    echo "FAIL: $(basename "$program") without an X server exited with $code, not 77"
    echo "$output"
    exit 1
  fi
  if ! grep -q "SKIP.*needs an X server" <<<"$output"; then
    echo "FAIL: $(basename "$program") skipped without saying why"
    echo "$output"
    exit 1
  fi
  echo "$(basename "$program"): skipped, exit code 77"
done
