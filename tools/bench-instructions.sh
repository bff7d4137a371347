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
  # Each counted side is a dump "pair <name> engine|bare" with its total.
  for dump in "$out"/cg.out.*; do
    label="$(sed -n 's/^desc: Trigger: Client Request: pair //p' "$dump")"
    [ -n "$label" ] || continue
    total="$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump" | head -1)"
    echo "$label $total"
  done >"$out/counts"
  # Each pair's goal, as the program printed it: "counted <name> (goal G)".
  sed -n 's/^counted \([^ ]*\) (goal \([0-9.]*\))$/goal \1 \2/p' "$out/stdout" >>"$out/counts"
  awk -v program="$name" '
    $1 == "goal" { goal[$2] = $3; next }
    { if (!($1 in seen)) { order[++n] = $1; seen[$1] = 1 }
      count[$1, $2] = $3 }
    END { for (i = 1; i <= n; ++i) { p = order[i]; e = count[p, "engine"]; b = count[p, "bare"]; r = b ? e / b : 0
            printf "%s %s: engine %.0f Ir, bare %.0f Ir, engine / bare = %.3f (goal %s, %s)\n", program, p, e, b, r,
              goal[p], r <= goal[p] + 0 ? "met" : "NOT met" } }' "$out/counts"
  # Goals that are not ratios of instructions (times) are printed as they stand.
  grep -h "goal" "$out/stdout" | grep -v "^counted " || true
done
