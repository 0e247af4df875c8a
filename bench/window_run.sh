#!/usr/bin/env bash
# What the main window adds to a run: the same dense workload run by the core alone
# (bench_core) and through the window (bench_window, from the click on "Ersätt" until
# the completion notice shows), under an X server of its own, from files restored
# before every repetition. Prints both medians and their ratio; the window should stay
# within 1.1x of the core. A figure, not a test: it never fails on the ratio.
#
# usage: bench/window_run.sh <builddir> [<workload dir> [<pair file>]]
#
# The workload dir holds files and list.txt (paths relative to it, as bench_gen writes
# them); it is never changed, every run works on a copy. The pair file defaults to its
# pairs.txt. Without a workload, the dense one (W4: 100 MB in 20 files, millions of
# matches) is used, generated into BENCH_WORK/W4 as bench/run.sh does.
#
# Environment:
#   BENCH_REPS  repetitions of each, the median is reported (default 5)
#   BENCH_WORK  working folder (default bench/work, gitignored)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench/window_run.sh <builddir> [<workload dir> [<pair file>]]}" && pwd)"
bin="$build/bin"
reps="${BENCH_REPS:-5}"
work="${BENCH_WORK:-$here/work}"
export LC_ALL=C

for tool in bench_gen bench_core bench_window bench_measure; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build first" >&2; exit 1; }
done
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "window bench: $tool is missing; skipped" >&2; exit 0; }
done

if [ -n "${2:-}" ]; then
  pristine="$(cd "$2" && pwd)"
else
  # The dense set, where bench/run.sh keeps it: generated once for both.
  pristine="$work/W4/pristine"
  if [ ! -f "$pristine/.complete" ] || [ "$bin/bench_gen" -nt "$pristine/.complete" ]; then
    echo "== generating W4"
    "$bin/bench_gen" W4 "$pristine"
    touch "$pristine/.complete"
  fi
fi
pairs="$(realpath "${3:-$pristine/pairs.txt}")"
[ -f "$pristine/list.txt" ] || { echo "window bench: no list.txt in $pristine" >&2; exit 1; }

# shellcheck source=../tests/xvfb.sh
. "$here/../tests/xvfb.sh"
scratch="$work/window"
rm -rf "$scratch"
mkdir -p "$scratch"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$scratch/run" "$scratch/expected"
}
trap cleanup EXIT
start_xvfb "$scratch/xvfb.log" || { echo "window bench: Xvfb did not start" >&2; exit 1; }
pids+=("$XVFB_PID")
if command -v openbox >/dev/null; then
  # A desktop has a window manager; the window maps and shows as it does there.
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    echo "window bench: openbox did not start; going on without a window manager" >&2
fi
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

restore() {
  rm -rf "$scratch/run"
  cp -a "$pristine" "$scratch/run"
  sync
}
median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else printf "%.6f\n", (v[NR/2]+v[NR/2+1])/2}'; }

echo "== $(wc -l < "$pristine/list.txt") files, $(($(wc -l < "$pairs") / 2)) pairs, $(du -sh "$pristine" | cut -f1); $reps runs each, alternating"
core_log="$scratch/core.times"
window_log="$scratch/window.times"
click_log="$scratch/click.times"
: > "$core_log"; : > "$window_log"; : > "$click_log"
for ((rep = 1; rep <= reps; rep++)); do
  restore
  (cd "$scratch/run" && "$bin/bench_measure" "$core_log" "$bin/bench_core" list.txt "$pairs" >/dev/null) ||
    { echo "window bench: bench_core failed" >&2; exit 1; }
  if [ "$rep" -eq 1 ]; then
    mv "$scratch/run" "$scratch/expected"
  fi
  restore
  (cd "$scratch/run" && "$bin/bench_measure" "$window_log" "$bin/bench_window" list.txt "$pairs" >>"$click_log") ||
    { echo "window bench: bench_window failed (exit $(tail -1 "$window_log" | cut -d' ' -f3))" >&2; exit 1; }
  if [ "$rep" -eq 1 ] && ! diff -rq "$scratch/expected" "$scratch/run" >/dev/null; then
    echo "window bench: the window's files differ from the core's" >&2
    exit 1
  fi
  printf '   run %d: core %.3f s, window %.3f s from the click\n' "$rep" \
    "$(tail -1 "$core_log" | cut -d' ' -f1)" "$(tail -1 "$click_log")"
done

core=$(cut -d' ' -f1 "$core_log" | median)
click=$(median < "$click_log")
whole=$(cut -d' ' -f1 "$window_log" | median)
printf '\n%-44s %10s\n' "" "median s"
printf '%-44s %10.3f\n' "core alone (bench_core, whole process)" "$core"
printf '%-44s %10.3f\n' "window, click on Ersätt to notice" "$click"
printf '%-44s %10.3f\n' "window, whole process (start, fill, run)" "$whole"
ratio=$(awk -v w="$click" -v c="$core" 'BEGIN {printf "%.3f", w / c}')
verdict=$(awk -v r="$ratio" 'BEGIN {print (r <= 1.1) ? "met" : "MISSED"}')
echo
echo "  $verdict   window / core = ${ratio}x (at most 1.1x)"
