#!/usr/bin/env bash
# What keeping the undo costs, beside the run: bench_undo_cost on W1 and W4, from a
# scratch copy of each workload's pristine set, with the state folder on the same
# file system (hard links, as for most users).
#
# usage: bench/undo_run.sh <builddir> [W1] [W4]
# Environment: BENCH_REPS rounds (default 5), BENCH_WORK as for bench/run.sh.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench/undo_run.sh <builddir> [workloads...]}" && pwd)"
shift
workloads=("$@")
[ ${#workloads[@]} -eq 0 ] && workloads=(W1 W4)
bin="$build/bin"
work="${BENCH_WORK:-$here/work}"
rounds="${BENCH_REPS:-5}"
[ -x "$bin/bench_undo_cost" ] || { echo "missing $bin/bench_undo_cost: build first" >&2; exit 1; }

for w in "${workloads[@]}"; do
  pristine="$work/$w/pristine"
  if [ ! -f "$pristine/.complete" ] || [ "$bin/bench_gen" -nt "$pristine/.complete" ]; then
    rm -rf "$pristine"
    "$bin/bench_gen" "$w" "$pristine"
    touch "$pristine/.complete"
  fi
  scratch="$work/undo/$w"
  rm -rf "$scratch" "$work/undo/state"
  mkdir -p "$work/undo/state"
  cp -a "$pristine" "$scratch"
  sync
  echo "== undo cost on $w ($rounds rounds, medians)"
  (cd "$scratch" && XDG_STATE_HOME="$work/undo/state" "$bin/bench_undo_cost" list.txt pairs.txt "$rounds")
  rm -rf "$scratch" "$work/undo/state"
done
