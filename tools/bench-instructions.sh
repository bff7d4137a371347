#!/usr/bin/env bash
# Counts the instructions each side of the comparing benchmarks runs, under
# valgrind's callgrind: the same binary and inputs give the same counts on
# any machine, however busy, so a ratio can be repeated anywhere.
# The benchmarks are built without sanitizers in build-bench first (with
# the tests' support libraries, which some of them draw on; the tests
# themselves are not built). A program that chooses its scene by a measured
# pass (it takes --choose-level) makes that pass natively first and is
# counted on the scene it printed.
#
#   bash tools/bench-instructions.sh                 every comparing benchmark
#   bash tools/bench-instructions.sh blit_vs_sdl     one program (bench_<name>)
#   ONLY=rotated bash tools/bench-instructions.sh blit_vs_sdl   pairs whose name holds "rotated"
#   CHOOSE=1 bash tools/bench-instructions.sh game_frame   also counts every
#       level's frames of play (in JOBS processes at once) and prints the
#       busiest, as the program keeps it for machines without a counter
#   bash tools/bench-instructions.sh startup         whole processes: the game
#       (greygoo, told to end at its first screen, then at the main menu)
#       against the bare program, from exec to exit, all threads
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
scratch="$(mktemp -d)"
export XDG_DATA_HOME="$scratch/data"
trap 'rm -rf "$scratch"' EXIT

# DWARF 4: valgrind cannot read every newer form a compiler may write.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -gdwarf-4 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -gdwarf-4 -DNDEBUG" \
  -DGAME_TESTS=ON -DGAME_BENCH=ON -DGAME_SANITIZE=OFF >/dev/null
if [ $# -eq 0 ]; then
  # The programs that compare sides.
  set -- $(grep -l "sidepair::run" bench/*/*.cpp | xargs -n1 basename | sed 's/\.cpp$//') startup
fi
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target $(printf 'bench_%s ' "$@") >/dev/null

# Instructions of one whole process under callgrind, every thread's.
whole_process() {
  local file="$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file="$file" "$@" >/dev/null 2>"$file.log" || {
    echo "$* failed, see below" >&2
    tail -20 "$file.log" >&2
    exit 1
  }
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$file" | head -1
}

for name in "$@"; do
  if [ "$name" = startup ]; then
    out="$scratch/startup"
    mkdir -p "$out"
    dir="$(dirname "$(find build-bench/bench -name bench_startup -type f | head -1)")"
    # The lists of files and pictures the bare side reads, from one start-up.
    (cd "$dir" && ./bench_startup --lists="$out" >"$out/lists.txt")
    grep "bare side" "$out/lists.txt"
    for screen in first-screen main-menu; do
      game=$(export GREYGOO_EXIT_AT=$screen && cd build-bench && whole_process "$out/game.$screen" ./greygoo)
      bare=$(whole_process "$out/bare.$screen" "$dir/bench_startup_bare" "$out/$screen.list")
      awk -v s="$screen" -v g="$game" -v b="$bare" \
        'BEGIN { printf "startup %s, whole processes: game %.0f Ir, bare %.0f Ir, game / bare = %.3f (goal 1.4%s)\n", s, g, b, g / b, g / b <= 1.4 ? ", met" : ", NOT met" }'
    done
    continue
  fi
  program="$(find build-bench/bench -name "bench_$name" -type f | head -1)"
  out="$scratch/$name"
  mkdir -p "$out"
  chosen=()
  if [ "${CHOOSE:-}" = 1 ] && grep -q -- "--count-levels" "bench/"*"/$name.cpp"; then
    dir="$(dirname "$program")"
    levels=$(cd "$dir" && "./bench_$name" --list-levels 2>/dev/null | tail -1 | tr ',' '\n')
    jobs="${JOBS:-$(nproc)}"
    for ((j = 0; j < jobs; ++j)); do
      chunk=$(echo "$levels" | awk -v j="$j" -v n="$jobs" 'NR % n == j' | paste -sd,)
      [ -n "$chunk" ] || continue
      mkdir -p "$out/data.$j"
      (cd "$dir" && XDG_DATA_HOME="$out/data.$j" valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
        --callgrind-out-file="$out/levels.$j" "./bench_$name" --count-levels="$chunk" \
        >"$out/levels.$j.stdout" 2>"$out/levels.$j.log") &
    done
    wait
    echo "$name: main-thread instructions per frame of play, every level:"
    for dump in $(grep -l "^desc: Trigger: Client Request: level " "$out"/levels.* 2>/dev/null); do
      set -- $(sed -n 's/^desc: Trigger: Client Request: level //p' "$dump")
      total="$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump" | head -1)"
      awk -v l="$1" -v n="$2" -v t="$total" 'BEGIN { printf "  %-20s %8.2f M\n", l, t / n / 1e6 }'
    done | sort -k2 -nr
  fi
  if grep -q -- "--choose-level" "bench/"*"/$name.cpp"; then
    chosen=($(cd "$(dirname "$program")" && "./bench_$name" --choose-level 2>/dev/null | tail -1))
    echo "$name: measured pass chose ${chosen[*]}"
  fi
  (cd "$(dirname "$program")" &&
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.out" \
      "./bench_$name" "${chosen[@]}" ${ONLY:+--only=$ONLY} >"$out/stdout" 2>"$out/valgrind.log") || {
    echo "$name: failed, see below" >&2
    tail -20 "$out/valgrind.log" >&2
    exit 1
  }
  # A part counted alone is a dump "side <name> <runs>".
  for dump in "$out"/cg.out.*; do
    label="$(sed -n 's/^desc: Trigger: Client Request: side //p' "$dump")"
    [ -n "$label" ] || continue
    total="$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump" | head -1)"
    set -- $label
    awk -v p="$name" -v s="$1" -v n="$2" -v t="$total" 'BEGIN { printf "%s %s: %.0f Ir a run (%d runs)\n", p, s, t / n, n }'
  done
  # Each counted side is a dump "pair <name> engine|bare" with its total.
  for dump in "$out"/cg.out.*; do
    label="$(sed -n 's/^desc: Trigger: Client Request: pair //p' "$dump")"
    [ -n "$label" ] || continue
    total="$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump" | head -1)"
    echo "$label $total"
  done >"$out/counts"
  # Each pair's goal and runs, as the program printed them:
  # "counted <name> (goal G; N runs a side)".
  sed -n 's/^counted \([^ ]*\) (goal \([0-9.]*\); \([0-9]*\) runs a side)$/goal \1 \2 \3/p' "$out/stdout" >>"$out/counts"
  awk -v program="$name" '
    $1 == "goal" { goal[$2] = $3; runs[$2] = $4; next }
    { if (!($1 in seen)) { order[++n] = $1; seen[$1] = 1 }
      count[$1, $2] = $3 }
    END { for (i = 1; i <= n; ++i) { p = order[i]; e = count[p, "engine"]; b = count[p, "bare"]; r = b ? e / b : 0
            k = runs[p] ? runs[p] : 1
            printf "%s %s: engine %.0f Ir, bare %.0f Ir a run (%d runs), engine / bare = %.3f (goal %s, %s)\n", program, p,
              e / k, b / k, k, r, goal[p], r <= goal[p] + 0 ? "met" : "NOT met" } }' "$out/counts"
  # Goals that are not ratios of instructions (times) are printed as they stand.
  grep -h "goal" "$out/stdout" | grep -v "^counted " || true
done
