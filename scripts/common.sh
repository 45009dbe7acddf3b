# Shared by scripts/run and scripts/test: installs what is missing and configures a build folder.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The compiler cache sees paths relative to the clone, so every clone of the project shares it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# clang builds the fuzz targets under libFuzzer (scripts/fuzz).
PACKAGES=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev xvfb xauth openbox ccache fonts-ipafont-gothic poppler-utils)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing packages. Run:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

# configure DIR [cmake args...]: configures once, then builds incrementally. A folder that holds
# another value of an option given (one configured by hand or by an older script) is set to the
# value given again, so that each script builds what it says.
configure() {
    local dir=$1; shift
    if [ ! -f "$dir/build.ninja" ] || [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
        return
    fi
    local arg name value current
    for arg in "$@"; do
        case $arg in -D*=*) ;; *) continue ;; esac
        name=${arg#-D}
        value=${name#*=}
        name=${name%%=*}
        name=${name%%:*}
        current=$(sed -n "s/^$name:[A-Z]*=//p" "$dir/CMakeCache.txt")
        if [ "$current" != "$value" ]; then
            cmake -S "$ROOT" -B "$dir" "$@"
            return
        fi
    done
}

# The cores the process may use.
cores() {
    nproc 2>/dev/null || echo 2
}

# Parallel build jobs: four for each core and two more, so that the cores stay busy while a job
# reads its sources or a link waits for the disk, and a machine busy with other work still gives the
# build most of them: the scheduler shares the cores out by runnable process, and beside two
# programs that compute without end, ten jobs on two cores get five sixths of them where six got
# three quarters. A sanitized unit takes up to about 2 GiB at its peak: no more jobs than the memory
# free now holds. VARNOLT_JOBS on a shared machine.
jobs() {
    if [ -n "${VARNOLT_JOBS:-}" ]; then
        echo "$VARNOLT_JOBS"
        return
    fi
    local n=$(( 4 * $(cores) + 2 )) free_kib fit
    free_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
    if [ -n "$free_kib" ]; then
        fit=$(( free_kib / (2 * 1024 * 1024) ))
        [ "$fit" -lt 2 ] && fit=2
        [ "$fit" -lt "$n" ] && n=$fit
    fi
    echo "$n"
}

# Parallel test programs: four for each core. Most of a protocol or real-window test is
# waiting (a simulated PLC's line time, a time-out), which others fill, and the run is bound by the
# processors: the more of its programs are runnable, the larger its share of cores that other work
# shares too. The outcome of none depends on how busy the machine is. VARNOLT_TEST_JOBS overrides it.
test_jobs() {
    echo "${VARNOLT_TEST_JOBS:-$(( $(cores) * 4 ))}"
}

# The sanitizers' settings for running the tests (scripts/test, scripts/stress-tests), where the
# caller has set none.
sanitizer_run_options() {
    # Every allocation records the stack that made it; ten frames name the test and the code under
    # it in a report, and the thirty of the default cost a sixth of the run in the allocating tests.
    # Freed blocks are held back (a use after a free is reported) until 64 MB of others have been
    # freed: a test program holds a quarter of the default's 256 MB, which every shard otherwise
    # fills with memory it never had before (a page fault and the sanitizer's own marking for each
    # page), about a tenth of the tests' processor time. Memory freed is kept for the next blocks
    # instead of being handed back to the system every five seconds, which a long shard (a window
    # test's) paid for with a fifth of its time (the pages asked for again, and each hand-back
    # flushing the processors' address caches). CMakeLists.txt keeps the same settings
    # (VARNOLT_SANITIZER_RUN_OPTIONS) for the X server's shards and what the build runs.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=10:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}
