# The test scripts' checks, sourced by each: check counts a test command's
# outcome, fail counts one found otherwise, and checks_done prints the
# closing count and returns whether all passed.
passed=0 failed=0
check() {  # description, then a test command
    what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else fail "$what"; fi
}
fail() {  # description
    failed=$((failed + 1))
    echo "  FAILED $1"
}
checks_done() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
