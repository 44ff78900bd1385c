#!/usr/bin/env bash
# Runs every tests/e2e/test_*.sh against a build, one after the other, each on its own virtual
# desktop. Screenshots and logs go to BUILD_DIR/e2e-results/<test>/.
#   tests/e2e/run-all.sh BUILD_DIR
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) || exit 2
results=$build/e2e-results
mkdir -p "$results"
export E2E_BUILD_DIR=$build E2E_RESULTS=$results

# A test that hangs is ended (with everything it started: timeout signals its process group). On a
# busy machine the longest test takes more than two minutes.
per_test_timeout=${E2E_TEST_TIMEOUT:-600}

passed=0
failed=0
failures=()
for test in "$here"/test_*.sh; do
  [[ -e "$test" ]] || continue
  name=$(basename "$test" .sh)
  log=$results/$name.log
  start=$EPOCHREALTIME
  timeout --kill-after=10 "$per_test_timeout" bash "$test" </dev/null >"$log" 2>&1
  status=$?
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  if ((status == 0)); then
    passed=$((passed + 1))
    echo "PASS $name (${seconds}s)"
  else
    failed=$((failed + 1))
    failures+=("$name")
    ((status == 124)) && echo "  (timed out after ${per_test_timeout}s)" >>"$log"
    echo "FAIL $name (${seconds}s, status $status) — log: $log"
    sed 's/^/    /' "$log" | tail -n 30
  fi
done

echo "e2e: $passed passed, $failed failed"
((failed == 0))
