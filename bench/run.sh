#!/usr/bin/env bash
# Benchmarks the replacement run against the safe-write floor, a plain copy and the
# command-line tools people use for the same job, on generated workloads W1 to W5 and W7,
# and on the hard corners of W6 against a plain loop of replace-all calls. W7, a web site
# of small pages, is run by the shell program itself (brisano --run, keeping the undo, as
# a user runs it) and measured against the copy.
#
# usage: bench/run.sh <builddir> [W1] ... [W7]   (make bench runs all)
#
# Environment:
#   BENCH_QUICK set to 1: W1, W4, W5, W7 and the quick corners of W6, against the floor,
#               the copy and perl only (make bench-quick; a few minutes)
#   BENCH_REPS  repetitions per contender, the median is reported (default 5)
#   BENCH_SLOW  a peer (perl, sed, sd, the plain loop) whose first run takes longer (seconds)
#               runs only once (default 10); the core, the floor and the copy always run
#               BENCH_REPS times, as the targets are medians
#   BENCH_WORK  working folder for the generated files (default bench/work, gitignored)
#   BENCH_ONLY  contenders to run, separated by commas (for a quick look; default all)
#
# Every repetition starts from files restored from a pristine copy and written back to
# disk, so no contender pays for another's dirty pages; the data stays in the page cache.
# Every contender's output is compared byte for byte with the core's before it counts; the
# floor, which writes as many bytes as the core without replacing, by its files' lengths.
# Results: a table on stdout, bench/results/results.csv and bench/results/chart.png.
# "cpu s" is user + system time: the work apart from waiting for the disk.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: bench/run.sh <builddir> [W1] ... [W7]}" && pwd)"
shift
workloads=("$@")
quick="${BENCH_QUICK:-0}"
if [ ${#workloads[@]} -eq 0 ]; then
  if [ "$quick" = 1 ]; then workloads=(W1 W4 W5 W6 W7); else workloads=(W1 W2 W3 W4 W5 W6 W7); fi
fi
if [ "$quick" = 1 ] && [ -z "${BENCH_ONLY:-}" ]; then
  BENCH_ONLY="brisano,floor,cp + flush,perl -pi"
fi
reps="${BENCH_REPS:-5}"
slow="${BENCH_SLOW:-10}"
work="${BENCH_WORK:-$here/work}"
results="$here/results"
bin="$build/bin"
# The floor flushes the way the core does: keep this in step with the core's writer.
floor_flush="${BENCH_FLOOR_FLUSH:-syncfs}"
# The plain loop of W6 may take quadratic time on near copies; it is stopped here.
plain_timeout="${BENCH_PLAIN_TIMEOUT:-120}"

export LC_ALL=C
mkdir -p "$work" "$results"

for tool in bench_gen bench_peer_scripts bench_floor bench_measure bench_plain bench_chart; do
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
  # The shell run's undo state goes too: every repetition starts with no earlier run to drop.
  rm -rf "$1/run" "$1/copy" "$1/state" "$1/floor-kept"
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

# The length of each listed file (paths under files/) in <tree>, in the list's order.
list_sizes() { # <tree> <list>
  sed 's|^files/||' "$2" | (cd "$1" && xargs -r -d '\n' stat -c %s --)
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print ""; else if (NR%2) print v[(NR+1)/2]; else printf "%.6f\n", (v[NR/2]+v[NR/2+1])/2}'; }

csv="$results/results.csv"
echo "workload,contender,median_s,reps,x_floor,x_fastest_peer,peak_mib,status,cpu_s" > "$csv"
summary=""

generate() { # <workload> <dir>
  if [ ! -f "$2/pristine/.complete" ] || [ "$bin/bench_gen" -nt "$2/pristine/.complete" ]; then
    echo "== generating $1"
    "$bin/bench_gen" "$1" "$2/pristine"
    touch "$2/pristine/.complete"
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a > 0 && b > 0) printf "%.2f", a / b; else print "-"}'; }

# W6: every corner in its own folder, the core against the plain loop, same output.
corners() { # <dir>
  local dir="$1" case name log
  local cases=(chain-2000 chain-4000 pairs-32767 pairs-32767-encodings near-miss-15M-1M near-miss-16M-4M long-word-64M)
  [ "$quick" = 1 ] && cases=(chain-2000 chain-4000 pairs-32767 pairs-32767-encodings near-miss-15M-1M)
  declare -A core=() plain=() peak=() state=() corecpu=() plaincpu=() plainruns=()
  for case in "${cases[@]}"; do
    local cdir="$dir/$case"
    mkdir -p "$cdir"
    rm -rf "$cdir/pristine" && cp -a "$dir/pristine/$case" "$cdir/pristine"
    rm -f "$cdir"/*.times "$cdir/stderr.log"
    state[$case]=ok
    for ((rep = 1; rep <= reps; rep++)); do
      for name in brisano plain; do
        log="$cdir/$name.times"
        if [ "$rep" -gt 1 ] && [ $name = plain ]; then
          first=$(head -1 "$log" | cut -d' ' -f1)
          awk -v f="$first" -v s="$slow" 'BEGIN {exit !(f > s)}' && continue
        fi
        restore "$cdir"
        if [ $name = brisano ]; then
          measure "$cdir" "$log" "$bin/bench_core" list.txt pairs.txt
        else
          measure "$cdir" "$log" timeout "$plain_timeout" "$bin/bench_plain" list.txt pairs.txt
        fi
        if [ "$rep" -eq 1 ]; then
          if [ $name = brisano ]; then
            rm -rf "$cdir/expected" && mv "$cdir/run/files" "$cdir/expected"
          elif [ "$(tail -1 "$log" | cut -d' ' -f3)" = 124 ]; then
            state[$case]="plain loop stopped after ${plain_timeout} s"
          elif ! same_tree "$cdir/expected" "$cdir/run/files"; then
            state[$case]="output differs"
          fi
        fi
      done
    done
    # The preview's memory on a streamed file: the shell's diff of a dry run,
    # once, to /dev/null (measure sends the command's output there).
    if [ "$case" = long-word-64M ] && [ -x "$bin/brisano" ]; then
      restore "$cdir"
      awk 'NR % 2 == 1 {word = $0; next} {print word "," $0}' "$cdir/pristine/pairs.txt" > "$cdir/pairs.csv"
      rm -f "$cdir/preview.times"
      measure "$cdir" "$cdir/preview.times" "$bin/brisano" --run --dry-run --diff --pairs "$cdir/pairs.csv" files/stor.txt
      peak[preview]=$(cut -d' ' -f2 "$cdir/preview.times")
    fi
    rm -rf "$cdir/run" "$cdir/expected" "$cdir/pristine"
    core[$case]=$(cut -d' ' -f1 "$cdir/brisano.times" | median)
    plain[$case]=$(cut -d' ' -f1 "$cdir/plain.times" | median)
    corecpu[$case]=$(cut -d' ' -f4 "$cdir/brisano.times" | median)
    plaincpu[$case]=$(cut -d' ' -f4 "$cdir/plain.times" | median)
    plainruns[$case]=$(grep -c . "$cdir/plain.times")
    peak[$case]=$(cut -d' ' -f2 "$cdir/brisano.times" | sort -g | tail -1)
  done
  printf '\n%s\n' "W6 hard corners (median of $reps runs, the plain loop's of as many as it had time for; it reads, replaces and writes in place, no flush, so the work is compared in CPU time)"
  printf '%-24s %10s %10s %10s %10s %6s %9s %9s %9s  %s\n' case "brisano s" "plain s" "cpu s" "plain cpu" "runs" "x plain" "cpu x" "peak MiB" output
  for case in "${cases[@]}"; do
    local x xc mib
    x=$(ratio "${core[$case]}" "${plain[$case]}")
    xc=$(ratio "${corecpu[$case]}" "${plaincpu[$case]}")
    mib=$(awk -v k="${peak[$case]}" 'BEGIN {printf "%.0f", k / 1024}')
    printf '%-24s %10.3f %10.3f %10.3f %10.3f %6s %9s %9s %9s  %s\n' "$case" "${core[$case]}" "${plain[$case]}" \
      "${corecpu[$case]}" "${plaincpu[$case]}" "${plainruns[$case]}" "$x" "$xc" "$mib" "${state[$case]}"
    echo "W6,$case brisano,${core[$case]},$reps,,${x},$mib,${state[$case]},${corecpu[$case]}" >> "$csv"
    echo "W6,$case plain,${plain[$case]},${plainruns[$case]},,,,,${plaincpu[$case]}" >> "$csv"
    if [ "${state[$case]}" = ok ] || [[ "${state[$case]}" == "plain loop stopped"* ]]; then
      if awk -v a="${corecpu[$case]}" -v p="${plaincpu[$case]}" 'BEGIN {exit !(a <= p)}'; then
        summary+="  met    W6 $case: no more work than the plain loop (cpu ${xc}x, wall ${x}x)"$'\n'
      else
        summary+="  MISSED W6 $case: no more work than the plain loop (cpu ${xc}x, wall ${x}x)"$'\n'
      fi
    else
      summary+="  MISSED W6 $case: ${state[$case]}"$'\n'
    fi
  done
  # Linear: twice the pairs, about twice the time; four times the word, not sixteen.
  summary+="  info   W6 chain-4000 / chain-2000 in cpu: $(ratio "${corecpu[chain-4000]}" "${corecpu[chain-2000]}")x (linear: about 2)"$'\n'
  if [ -n "${core[near-miss-16M-4M]:-}" ]; then
    summary+="  info   W6 near-miss 16M-4M / 15M-1M: $(ratio "${core[near-miss-16M-4M]}" "${core[near-miss-15M-1M]}")x (linear in the text: about 1.1)"$'\n'
  fi
  if [ -n "${peak[long-word-64M]:-}" ]; then
    summary+="  info   W6 long-word-64M peak memory: $(awk -v k="${peak[long-word-64M]}" 'BEGIN {printf "%.0f", k / 1024}') MiB (bounded: the 1.5 MB word, the pieces and the write queue)"$'\n'
  fi
  if [ -n "${peak[preview]:-}" ]; then
    summary+="  info   W6 long-word-64M preview (--dry-run --diff) peak memory: $(awk -v k="${peak[preview]}" 'BEGIN {printf "%.0f", k / 1024}') MiB (bounded: the new content spooled to a temporary file, the diff's windows)"$'\n'
  fi
}

for w in "${workloads[@]}"; do
  dir="$work/$w"
  generate "$w" "$dir"
  if [ "$w" = W6 ]; then
    [ $have_core -eq 1 ] && corners "$dir"
    continue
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
  if [ "$w" = W7 ]; then
    # The real shell program as a user runs it: the undo kept in its state folder, on the
    # same file system as the pages so each old version is kept by a hard link.
    [ -x "$bin/brisano" ] || { echo "missing $bin/brisano: build first (make bench)" >&2; exit 1; }
    names+=("brisano"); cmd["brisano"]="env XDG_STATE_HOME=$dir/state $bin/brisano --run --pairs pairs.csv ${files[*]}"
  elif [ $have_core -eq 1 ]; then
    names+=("brisano"); cmd["brisano"]="$bin/bench_core list.txt pairs.txt"
  fi
  if [ $have_core -eq 1 ] && [ -f "$dir/pristine/pairs-matching.txt" ]; then
    # Same result, without the pairs that never match: shows what those cost.
    names+=("brisano (matching pairs only)"); cmd["brisano (matching pairs only)"]="$bin/bench_core list.txt pairs-matching.txt"
  fi
  # The floor writes as many bytes as the program does: sizes.txt holds the
  # reference's output lengths, the files' own until the reference has run.
  list_sizes "$dir/pristine/files" "$dir/pristine/list.txt" > "$dir/sizes.txt"
  # On W7 the program keeps the undo, so the floor keeps the old files the same way.
  floor_keep=""
  [ "$w" = W7 ] && floor_keep="--keep=../floor-kept"
  names+=("floor"); cmd["floor"]="$bin/bench_floor --flush=$floor_flush --sizes=../sizes.txt $floor_keep list.txt"
  # The physical reference: the same bytes copied and flushed, nothing more.
  printf 'cp -r files ../copy && sync -f ../copy\n' > "$dir/cp-flush.sh"
  names+=("cp + flush"); cmd["cp + flush"]="sh ../cp-flush.sh"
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
  if [ $have_core -eq 1 ] || [ "$w" = W7 ]; then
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
        case "$name" in perl*|sed*|sd*)
          first=$(head -1 "$log" | cut -d' ' -f1)
          awk -v f="$first" -v s="$slow" 'BEGIN {exit !(f > s)}' && continue;;
        esac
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
          list_sizes "$expected" "$dir/pristine/list.txt" > "$dir/sizes.txt"
          status[$name]=ok
        elif [ "$name" = floor ]; then
          list_sizes "$dir/run/files" "$dir/pristine/list.txt" | cmp -s - "$dir/sizes.txt" && status[$name]=ok || status[$name]="other lengths"
        elif [ "$name" = "cp + flush" ]; then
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

  if [ "${status[brisano]:-}" = ok ] && [ -n "${med[floor]:-}" ]; then
    ours="${med[brisano]}"
    check() { # <label> <condition as awk expression over a(ours) f(floor) p(peer) c(copy)>
      if awk -v a="$ours" -v f="${med[floor]}" -v p="$fastest_peer" -v c="${med[cp + flush]:-0}" "BEGIN {exit !($2)}"; then
        summary+="  met    $w: $1"$'\n'
      else
        summary+="  MISSED $w: $1"$'\n'
      fi
    }
    largest=$(find "$dir/pristine/files" -type f -printf '%s\n' | sort -g | tail -1)
    if [ "$w" = W7 ]; then
      # The pages' own I/O against the disk: the copy, measured beside it in the same run.
      check "brisano --run at most 1.5x cp + flush ($(ratio "$ours" "${med[cp + flush]:-0}")x; the floor $(ratio "${med[floor]}" "${med[cp + flush]:-0}")x)" "c > 0 && a <= 1.5 * c"
    else
      check "at most 1.25x the floor ($(ratio "$ours" "${med[floor]}")x)" "a <= 1.25 * f"
    fi
    faster() { # <times> : the peer's median over ours
      check "${1}x faster than the fastest peer ($(awk -v a="$ours" -v p="$fastest_peer" 'BEGIN {if (a > 0 && p > 0) printf "%.1f", p/a; else print "-"}')x)" "p > 0 && $1 * a <= p"
    }
    case "$w" in
      W1) faster 2;;
      W2) faster 4;;
      W3) faster 10;;
      W4) [ -n "${med[perl -pi]:-}" ] && check "6x faster than perl -pi ($(ratio "${med[perl -pi]}" "$ours")x)" "6 * a <= ${med[perl -pi]}";;
    esac
    # Memory matters for the one huge file; the small sets sit far below any bound.
    if [ "$w" = W2 ]; then
      memory=$(awk -v k="${peak[brisano]}" -v s="$largest" 'BEGIN {printf "%.2f", k * 1024 / s}')
      check "peak memory at most 2.5x the largest file (${memory}x)" "${memory} <= 2.5"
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
