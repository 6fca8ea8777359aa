#!/usr/bin/env bash
# Builds the radio and tool test programs (radio_tests, cli_tests) and the programs they start
# (the tool and the simulated radio) with ThreadSanitizer into ./build-tsan, and runs those two
# suites there. Any report fails the run: the program it was found in exits with status 66 (so
# its test fails), and the script ends with every report and a nonzero status, also for a report
# in a program no test asks the status of. Arguments go to cmake; QELTA70_BUILD_JOBS sets the
# number of parallel compile jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
suites=(radio_tests cli_tests)
# Only the two suites' targets. -O0 measured no quicker, to compile or to run (README), so the
# checked code is optimised lightly, closer to what ships; line tables (-g1) are all the
# reports' stack traces need.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQELTA70_SANITIZE_THREAD=ON "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "${QELTA70_LAUNCHER[@]}" "$@"
cmake --build "$root/build-tsan" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" \
    --target "${suites[@]}"
cd "$root/build-tsan"

# Each program writes its reports to a file of its own here (report.<pid>).
reports="$root/build-tsan/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Qt is not built with ThreadSanitizer, and its locks are futexes the checker cannot see. What Qt
# (and glib under it) does through the C library is therefore not checked
# (ignore_noninstrumented_modules): allocating and deleting its events, growing its posted-event
# list from several threads, glib's wake-up descriptor, the mutexes of its wait conditions. No
# suppression could name those precisely: their reports show the C library call and Qt's
# container code, the frames of any Qt list or string growing. The order Qt's own C library
# calls give (pthread_create, its wait conditions) still counts. Code that Qt runs from inside
# such a call goes unchecked too: QThread::create runs its function inside a pthread_once, so a
# test's own threads are std::threads. What remains of Qt's synchronisation goes into
# tests/tsan.supp. A report does not stop its program (halt_on_error=0), so that one run shows
# them all, but changes its exit status.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=0:exitcode=66:log_path=$reports/report:${TSAN_OPTIONS:-}"
status=0
# The tests wait on a line or another program most of the time, so four run at once per core
# as in test.sh (on two cores 25 s, against 41 s with two per core). The programs run several
# times slower here, and a test that waits a fixed time for another program may now and then
# miss it: a failed test runs once more. A report fails the run all the same, through the
# report files of the first run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(($(nproc) * 4))" \
    --repeat until-pass:2 --timeout 600 -L "^($(IFS='|'; echo "${suites[*]}"))\$" || status=$?

found=("$reports"/report.*)
if [ -e "${found[0]}" ]; then
    cat "${found[@]}" >&2
    echo "ThreadSanitizer reported in ${#found[@]} program run(s); the reports are in $reports" >&2
    status=1
fi
exit "$status"
