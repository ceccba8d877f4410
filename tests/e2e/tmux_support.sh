# What the tmux tests share. Set `socket`, the private tmux server's name,
# before sourcing; `fail` counts into `failures`, which `report_failures`
# turns into the exit status.

failures=0

tm() { tmux -L "$socket" -f /dev/null "$@"; }

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

now_ms() { date +%s%3N; }

# Polls a condition every 20 ms for at most $1 ms; true when it held.
wait_until() {
  local limit=$1
  shift
  local deadline=$(($(now_ms) + limit))
  while [ "$(now_ms)" -le "$deadline" ]; do
    if "$@"; then return 0; fi
    sleep 0.02
  done
  "$@"
}

report_failures() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}
