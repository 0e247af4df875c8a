#!/usr/bin/env bash
# Benchmarks the replacement run against the safe-write floor and the command-line
# tools people use for the same job, on the three generated workloads.
#
# usage: bench/run.sh <builddir> [W1] [W2] [W3]        (make bench runs all three)
#
# Environment:
#   BENCH_REPS  repetitions per contender, the median is reported (default 5)
#   BENCH_SLOW  a contender whose first run takes longer (seconds) runs only once (default 10)
#   BENCH_WORK  working folder for the generated files (default bench/work, gitignored)
#   BENCH_ONLY  contenders to run, separated by commas (for a quick look; default all)
#
# Every repetition starts from files restored from a pristine copy and written back to
# disk, so no contender pays for another's dirty pages; the data stays in the page cache.
# Every contender's output is compared byte for byte with the core's before it counts.
# Results: a table on stdout, bench/results/results.csv and bench/results/chart.png.
# "cpu s" is user + system time: the work apart from waiting for the disk.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench/run.sh <builddir> [W1] [W2] [W3]}" && pwd)"
shift
workloads=("$@")
[ ${#workloads[@]} -eq 0 ] && workloads=(W1 W2 W3)
reps="${BENCH_REPS:-5}"
slow="${BENCH_SLOW:-10}"
work="${BENCH_WORK:-$here/work}"
results="$here/results"
bin="$build/bin"
# The floor flushes the way the core does: keep this in step with the core's writer.
floor_flush="${BENCH_FLOOR_FLUSH:-syncfs}"

export LC_ALL=C
mkdir -p "$work" "$results"

for tool in bench_gen bench_peer_scripts bench_floor bench_measure bench_chart; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build first (make bench)" >&2; exit 1; }
done
have_core=0
[ -x "$bin/bench_core" ] && have_core=1

# Each workload needs its pristine set, a working copy, the expected result and a cp
# target: about four times the largest set (W2, 508 MB).
avail_kb=$(df -Pk "$work" | awk 'NR==2 {print $4}')
if [ "$avail_kb" -lt $((4 * 1024 * 1024)) ]; then
  echo "bench: less than 4 GB free in $work; giving up" >&2
  exit 1
fi

restore() { # <workload dir>
  rm -rf "$1/run" "$1/copy"
  cp -a "$1/pristine" "$1/run"
  sync
}

# Runs one contender once in <dir>/run, appending "seconds peak-KiB status" to <log>.
measure() { # <dir> <log> <command...>
  local dir="$1" log="$2"
  shift 2
  (cd "$dir/run" && "$bin/bench_measure" "$log" "$@" >/dev/null 2>>"$dir/stderr.log") || true
}

same_tree() { # <a> <b>
  diff -rq "$1" "$2" >/dev/null 2>&1
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print ""; else if (NR%2) print v[(NR+1)/2]; else printf "%.6f\n", (v[NR/2]+v[NR/2+1])/2}'; }

csv="$results/results.csv"
echo "workload,contender,median_s,reps,x_floor,x_fastest_peer,peak_mib,status,cpu_s" > "$csv"
summary=""

for w in "${workloads[@]}"; do
  dir="$work/$w"
  if [ ! -f "$dir/pristine/.complete" ] || [ "$bin/bench_gen" -nt "$dir/pristine/.complete" ]; then
    echo "== generating $w"
    "$bin/bench_gen" "$w" "$dir/pristine"
    touch "$dir/pristine/.complete"
  fi
  "$bin/bench_peer_scripts" "$dir/pristine/pairs.txt" "$dir/peers"
  mapfile -t files < "$dir/pristine/list.txt"
  # The contenders run inside the working copy; an absolute path would reach the pristine set.
  if printf '%s\n' "${files[@]}" | grep -q '^/'; then
    echo "bench: $dir/pristine/list.txt must hold relative paths" >&2
    exit 1
  fi
  # sd takes one pair per call: a shell script with one call per pair.
  {
    echo "set -e"
    while IFS= read -r word && IFS= read -r replacement; do
      printf 'sd -s -- %q %q' "$word" "$replacement"
      printf ' %q' "${files[@]}"
      echo
    done < "$dir/pristine/pairs.txt"
  } > "$dir/peers.sd.sh"

  names=()
  declare -A cmd=()
  if [ $have_core -eq 1 ]; then
    names+=("brisano"); cmd["brisano"]="$bin/bench_core list.txt pairs.txt"
  fi
  if [ $have_core -eq 1 ] && [ -f "$dir/pristine/pairs-matching.txt" ]; then
    # Same result, without the pairs that never match: shows what those cost.
    names+=("brisano (matching pairs only)"); cmd["brisano (matching pairs only)"]="$bin/bench_core list.txt pairs-matching.txt"
  fi
  names+=("floor"); cmd["floor"]="$bin/bench_floor --flush=$floor_flush list.txt"
  names+=("cp -r"); cmd["cp -r"]="cp -r files ../copy"
  names+=("perl -pi"); cmd["perl -pi"]="perl -pi ../peers.pl ${files[*]}"
  names+=("sed -i"); cmd["sed -i"]="sed -i -f ../peers.sed ${files[*]}"
  names+=("sd -s"); cmd["sd -s"]="bash ../peers.sd.sh"
  if [ -n "${BENCH_ONLY:-}" ]; then
    kept=()
    for name in "${names[@]}"; do
      case ",$BENCH_ONLY," in *",$name,"*) kept+=("$name");; esac
    done
    names=("${kept[@]}")
  fi

  rm -f "$dir"/*.times "$dir/stderr.log"
  declare -A status=()
  expected="$dir/expected"
  if [ $have_core -eq 1 ]; then
    reference="brisano"
  else
    reference="perl -pi" # until the core driver is built
  fi

  echo "== $w: $(wc -l < "$dir/pristine/list.txt") files, $(($(wc -l < "$dir/pristine/pairs.txt") / 2)) pairs, $(du -sh "$dir/pristine/files" | cut -f1)"
  # The first round checks every output; later rounds only time.
  for ((rep = 1; rep <= reps; rep++)); do
    for name in "${reference}" "${names[@]}"; do
      [ "$rep" -eq 1 ] && [ "$name" = "$reference" ] && [ -n "${status[$name]:-}" ] && continue
      [ "$rep" -gt 1 ] && [ "${status[$name]}" != ok ] && continue
      log="$dir/${name//[^A-Za-z0-9]/_}.times"
      if [ "$rep" -gt 1 ]; then
        [ "$name" = "$reference" ] && [ "$(grep -c . "$log")" -ge "$rep" ] && continue
        first=$(head -1 "$log" | cut -d' ' -f1)
        awk -v f="$first" -v s="$slow" 'BEGIN {exit !(f > s)}' && continue
      fi
      restore "$dir"
      # shellcheck disable=SC2086 # the commands are word lists by design
      measure "$dir" "$log" ${cmd[$name]}
      code=$(tail -1 "$log" | cut -d' ' -f3)
      if [ "$rep" -eq 1 ]; then
        if [ "$code" != 0 ]; then
          status[$name]="exit $code"
        elif [ "$name" = "$reference" ]; then
          rm -rf "$expected"
          mv "$dir/run/files" "$expected"
          status[$name]=ok
        elif [ "$name" = floor ]; then
          same_tree "$dir/pristine/files" "$dir/run/files" && status[$name]=ok || status[$name]="changed files"
        elif [ "$name" = "cp -r" ]; then
          same_tree "$dir/pristine/files" "$dir/copy" && status[$name]=ok || status[$name]="bad copy"
        else
          same_tree "$expected" "$dir/run/files" && status[$name]=ok || status[$name]="output differs"
        fi
        [ "${status[$name]}" = ok ] || echo "   $name: ${status[$name]} (not timed)"
      fi
    done
  done
  rm -rf "$dir/run" "$dir/copy"

  declare -A med=() peak=() count=() cpu=()
  fastest_peer=""
  for name in "${names[@]}"; do
    log="$dir/${name//[^A-Za-z0-9]/_}.times"
    med[$name]=$(cut -d' ' -f1 "$log" | median)
    cpu[$name]=$(cut -d' ' -f4 "$log" | median)
    peak[$name]=$(cut -d' ' -f2 "$log" | sort -g | tail -1)
    count[$name]=$(grep -c . "$log")
    case "$name" in perl*|sed*|sd*)
      if [ "${status[$name]}" = ok ] && { [ -z "$fastest_peer" ] || awk -v a="${med[$name]}" -v b="$fastest_peer" 'BEGIN {exit !(a < b)}'; }; then
        fastest_peer="${med[$name]}"
      fi;;
    esac
  done

  printf '\n%s\n' "$w (median of up to $reps runs; reference output: $reference)"
  printf '%-28s %10s %8s %5s %9s %14s %10s  %s\n' contender "median s" "cpu s" runs "x floor" "x fastest peer" "peak MiB" output
  for name in "${names[@]}"; do
    m="${med[$name]}"
    xf=$(awk -v a="$m" -v b="${med[floor]:-0}" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')
    xp=$(awk -v a="$m" -v b="$fastest_peer" 'BEGIN {if (b > 0) printf "%.3f", a / b; else print "-"}')
    mib=$(awk -v k="${peak[$name]}" 'BEGIN {printf "%.0f", k / 1024}')
    printf '%-28s %10.3f %8.3f %5d %9s %14s %10s  %s\n' "$name" "$m" "${cpu[$name]}" "${count[$name]}" "$xf" "$xp" "$mib" "${status[$name]}"
    echo "$w,$name,$m,${count[$name]},$xf,$xp,$mib,${status[$name]},${cpu[$name]}" >> "$csv"
  done

  if [ $have_core -eq 1 ] && [ "${status[brisano]:-}" = ok ] && [ -n "${med[floor]:-}" ]; then
    ours="${med[brisano]}"
    check() { # <label> <condition as awk expression over a(ours) f(floor) p(peer)>
      if awk -v a="$ours" -v f="${med[floor]}" -v p="$fastest_peer" "BEGIN {exit !($2)}"; then
        summary+="  met    $w: $1"$'\n'
      else
        summary+="  MISSED $w: $1"$'\n'
      fi
    }
    largest=$(find "$dir/pristine/files" -type f -printf '%s\n' | sort -g | tail -1)
    case "$w" in
      W1) check "at most 1.25x the floor ($(awk -v a="$ours" -v f="${med[floor]}" 'BEGIN {printf "%.2f", a/f}')x)" "a <= 1.25 * f"
          check "2x faster than the fastest peer ($(awk -v a="$ours" -v p="$fastest_peer" 'BEGIN {printf "%.1f", p/a}')x)" "2 * a <= p";;
      W2) check "at most 1.25x the floor ($(awk -v a="$ours" -v f="${med[floor]}" 'BEGIN {printf "%.2f", a/f}')x)" "a <= 1.25 * f"
          check "4x faster than the fastest peer ($(awk -v a="$ours" -v p="$fastest_peer" 'BEGIN {printf "%.1f", p/a}')x)" "4 * a <= p";;
      W3) check "10x faster than the fastest peer ($(awk -v a="$ours" -v p="$fastest_peer" 'BEGIN {printf "%.1f", p/a}')x)" "10 * a <= p";;
    esac
    # Memory matters for the one huge file; the small sets sit far below any bound.
    if [ "$w" = W2 ]; then
      ratio=$(awk -v k="${peak[brisano]}" -v s="$largest" 'BEGIN {printf "%.2f", k * 1024 / s}')
      check "peak memory at most 2.5x the largest file (${ratio}x)" "${ratio} <= 2.5"
    fi
  fi
  unset cmd status med peak count cpu
done

if [ -n "$summary" ]; then
  printf '\nTargets\n%s' "$summary"
fi
runtime="$(mktemp -d)" # Qt wants a private runtime folder, even offscreen
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen "$bin/bench_chart" "$csv" "$results/chart.png"
rmdir "$runtime"
echo
echo "Wrote $csv and $results/chart.png"
