#!/usr/bin/env bash
# tracer_failure.sh <case> <count file>: a stand-in for a sanitized test program. Each run adds one
# line to the count file and prints a passing QtTest run; "once" and "twice" then end with
# LeakSanitizer's own failure in the first run or in every run, "report" with that failure beside a
# real report, "failedcheck" with it after a failed check.
case=$1
count=$2
echo run >>"$count"
runs=$(wc -l <"$count")
if [ "$case" = failedcheck ]; then
  echo "FAIL!  : tst_Fake::check() Compared values are not the same"
  echo "Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, 12ms"
else
  echo "Totals: 4 passed, 0 failed, 0 skipped, 0 blacklisted, 12ms"
fi
if [ "$case" = once ] && [ "$runs" -gt 1 ]; then
  exit 0
fi
if [ "$case" = report ]; then
  echo "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010" >&2
fi
echo "Tracer caught signal 11: addr=0x0 pc=0x7f0000001234 sp=0x7f0000005678" >&2
echo "==4242==LeakSanitizer has encountered a fatal error." >&2
echo "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1" >&2
echo "==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)" >&2
exit 1
