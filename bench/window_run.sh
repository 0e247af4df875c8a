#!/usr/bin/env bash
# What the main window adds to a run: the same workload run by the core alone
# (bench_core), through the window (bench_window, from the click on "Ersätt" until the
# completion notice shows), and copied with `cp -r` plus `sync -f` (the physical
# reference), under an X server of its own, from files restored before every
# repetition, the three alternating. Prints the medians and their ratios. A figure, not
# a test: it never fails on a ratio.
#
# usage: bench/window_run.sh <builddir> [W4|W7|<workload dir> [<pair file>]]
#
# Without a workload, both named ones run:
#   W4  the dense set: 100 MB in 20 files, millions of matches (bench_gen W4, kept where
#       bench/run.sh keeps it)
#   W7  a web site: 10,000 pages of 4 KB in folders of 500, 5 pairs. Made from the
#       first 10,000 pages of bench_gen's W5 (the same 4 KB pages and pairs), moved into
#       folders of 500.
# A workload dir holds files and list.txt (paths relative to it, as bench_gen writes
# them); it is never changed, every run works on a copy. The pair file defaults to its
# pairs.txt.
#
# Environment:
#   BENCH_REPS  repetitions of each, the median is reported (default 5)
#   BENCH_WORK  working folder (default bench/work, gitignored)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench/window_run.sh <builddir> [W4|W7|<workload dir> [<pair file>]]}" && pwd)"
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

# Generated once, again only when bench_gen is newer.
fresh() { [ -f "$1/.complete" ] && [ "$1/.complete" -nt "$bin/bench_gen" ]; }

generate_w4() {
  local pristine="$work/W4/pristine"
  if ! fresh "$pristine"; then
    echo "== generating W4" >&2
    "$bin/bench_gen" W4 "$pristine"
    touch "$pristine/.complete"
  fi
  echo "$pristine"
}

generate_w7() {
  local pristine="$work/W7-window/pristine" i dir name
  if ! fresh "$pristine"; then
    echo "== generating W7 from W5's pages" >&2
    rm -rf "$pristine" "$pristine.w5"
    "$bin/bench_gen" W5 "$pristine.w5" >&2
    mkdir -p "$pristine/files"
    : > "$pristine/list.txt"
    for ((i = 0; i < 10000; i++)); do
      dir=$(printf 'del-%02d' $((i / 500)))
      name="sida-$i-ö.html"
      if ((i % 500 == 0)); then mkdir "$pristine/files/$dir"; fi
      mv "$pristine.w5/files/$name" "$pristine/files/$dir/$name"
      echo "files/$dir/$name" >> "$pristine/list.txt"
    done
    mv "$pristine.w5/pairs.txt" "$pristine/pairs.txt"
    rm -rf "$pristine.w5"
    sync
    touch "$pristine/.complete"
  fi
  echo "$pristine"
}

names=()
dirs=()
pairfiles=()
case "${2:-}" in
  "") names=(W4 W7); dirs=("$(generate_w4)" "$(generate_w7)"); pairfiles=("" "") ;;
  W4) names=(W4); dirs=("$(generate_w4)"); pairfiles=("${3:-}") ;;
  W7) names=(W7); dirs=("$(generate_w7)"); pairfiles=("${3:-}") ;;
  *) names=("$(basename "$2")"); dirs=("$(cd "$2" && pwd)"); pairfiles=("${3:-}") ;;
esac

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
  rm -rf "$scratch/run" "$scratch/expected" "$scratch/copy" "$scratch/state"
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
# The versions the window keeps for undo go to a state folder of the bench's own, emptied
# before every run: a run drops the earlier run's versions beside its work, and what that
# costs depends on the run before (bench/undo_run.sh measures it).
export XDG_STATE_HOME="$scratch/state"

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else printf "%.6f\n", (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN {print (r <= t) ? "met" : "MISSED"}'; }

summary=()
for ((w = 0; w < ${#names[@]}; w++)); do
  name="${names[w]}"
  pristine="${dirs[w]}"
  pairs="$(realpath "${pairfiles[w]:-$pristine/pairs.txt}")"
  [ -f "$pristine/list.txt" ] || { echo "window bench: no list.txt in $pristine" >&2; exit 1; }

  restore() {
    rm -rf "$scratch/run" "$scratch/copy" "$XDG_STATE_HOME"
    mkdir -p "$XDG_STATE_HOME"
    cp -a "$pristine" "$scratch/run"
    sync
  }

  echo "== $name: $(wc -l < "$pristine/list.txt") files, $(($(wc -l < "$pairs") / 2)) pairs, $(du -sh "$pristine" | cut -f1); $reps runs each, alternating"
  core_log="$scratch/$name.core.times"
  window_log="$scratch/$name.window.times"
  click_log="$scratch/$name.click.times"
  copy_log="$scratch/$name.copy.times"
  thread_log="$scratch/$name.thread.lines"
  : > "$core_log"; : > "$window_log"; : > "$click_log"; : > "$copy_log"; : > "$thread_log"
  rm -rf "$scratch/expected"
  for ((rep = 1; rep <= reps; rep++)); do
    restore
    (cd "$scratch/run" && "$bin/bench_measure" "$core_log" "$bin/bench_core" list.txt "$pairs" >/dev/null) ||
      { echo "window bench: bench_core failed" >&2; exit 1; }
    if [ "$rep" -eq 1 ]; then
      mv "$scratch/run" "$scratch/expected"
    fi
    restore
    (cd "$scratch/run" && "$bin/bench_measure" "$window_log" "$bin/bench_window" list.txt "$pairs" \
      >>"$click_log" 2>"$scratch/window.err") || {
      cat "$scratch/window.err" >&2
      echo "window bench: bench_window failed (exit $(tail -1 "$window_log" | cut -d' ' -f3))" >&2
      exit 1
    }
    grep '^window thread:' "$scratch/window.err" >>"$thread_log" || true
    if [ "$rep" -eq 1 ] && ! diff -rq "$scratch/expected" "$scratch/run" >/dev/null; then
      echo "window bench: the window's files differ from the core's" >&2
      exit 1
    fi
    restore
    (cd "$scratch/run" && "$bin/bench_measure" "$copy_log" sh -c 'cp -r files ../copy && sync -f ../copy') ||
      { echo "window bench: the copy failed" >&2; exit 1; }
    printf '   run %d: core %.3f s, window %.3f s from the click, copy + flush %.3f s\n' "$rep" \
      "$(tail -1 "$core_log" | cut -d' ' -f1)" "$(tail -1 "$click_log")" "$(tail -1 "$copy_log" | cut -d' ' -f1)"
  done
  rm -rf "$scratch/expected"

  core=$(cut -d' ' -f1 "$core_log" | median)
  click=$(median < "$click_log")
  whole=$(cut -d' ' -f1 "$window_log" | median)
  copy=$(cut -d' ' -f1 "$copy_log" | median)
  printf '\n%-44s %10s\n' "$name" "median s"
  printf '%-44s %10.3f\n' "core alone (bench_core, whole process)" "$core"
  printf '%-44s %10.3f\n' "window, click on Ersätt to notice" "$click"
  printf '%-44s %10.3f\n' "window, whole process (start, fill, run)" "$whole"
  printf '%-44s %10.3f\n' "cp -r + sync -f" "$copy"
  if [ -s "$thread_log" ]; then
    # "window thread: <s> s CPU, <n> events, <n> queued calls, <n> paints"
    printf '%-44s %10.3f\n' "window thread's CPU during the run" "$(awk '{print $3}' "$thread_log" | median)"
    printf '%-44s %10.0f\n' "events it was handed (median)" "$(awk '{print $6}' "$thread_log" | median)"
    printf '%-44s %10.0f\n' "of them queued calls" "$(awk '{print $8}' "$thread_log" | median)"
  fi
  by_core=$(ratio "$click" "$core")
  by_copy=$(ratio "$click" "$copy")
  core_by_copy=$(ratio "$core" "$copy")
  summary+=("$(printf '  %-6s %-3s window / core = %sx (at most 1.1x)' "$(verdict "$by_core" 1.1)" "$name" "$by_core")")
  summary+=("$(printf '  %-6s %-3s window / copy = %sx (at most 1.5x); core / copy = %sx' "$(verdict "$by_copy" 1.5)" "$name" "$by_copy" "$core_by_copy")")
  echo
done
printf '%s\n' "${summary[@]}"
