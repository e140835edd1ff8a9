#!/bin/sh
# Runs one test shard: the command's output goes to a file, which is printed once the command has ended, and the
# shard ends with the command's exit code. A program that a test program starts under Wine (the desktop process that
# the first window of a session starts, for one) keeps the output it inherited open after the test program ended;
# CTest reads a test's output until no process holds it, so with the output handed down it would wait for such a
# program until the shard's time-out, every test passed.
#
#     RunShard.sh OUTPUT-FILE COMMAND [ARGUMENT...]
output=$1
shift
mkdir -p "$(dirname "$output")"
"$@" >"$output" 2>&1
status=$?
cat "$output"
exit "$status"
