#!/usr/bin/env bash
# The chart workload against the cairo floor of the peer benchmark, runs
# alternated in one go: the floor (its cairo/qreport.c with N=0 rows and
# C=400 charts, both text paths) and bench_chromatogram_cells printing with
# the cairo and the native PDF engine, each a whole process under
# /usr/bin/time. Prints the medians and the ratios to the faster floor.
#
#   bash bench/chromatogram/run-with-floor.sh BUILD_DIR [PEERS_DIR]
#
# PEERS_DIR (default /work/shared/bench-peers, or $QR_BENCH_PEERS) is used in
# place: its C program is compiled into BUILD_DIR/bench/chromatogram. RUNS
# (default 5) rounds follow one warm-up round.
set -euo pipefail

BUILD=$(cd "${1:?usage: run-with-floor.sh BUILD_DIR [PEERS_DIR]}" && pwd)
PEERS=${2:-${QR_BENCH_PEERS:-/work/shared/bench-peers}}
RUNS=${RUNS:-5}
CELLS=${CELLS:-400}
OUT="$BUILD/bench/chromatogram"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake --build "$BUILD" --target bench_chromatogram_cells >/dev/null
gcc -O2 -Wall -Wextra -o "$OUT/qreport" "$PEERS/cairo/qreport.c" \
    $(pkg-config --cflags --libs cairo) -lm

median() { sort -g | awk '{a[NR]=$1} END{ if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }

declare -A COMMAND=(
    [floor-toy]="$OUT/qreport 0 $CELLS $WORK/floor.pdf --text=toy"
    [floor-glyphs]="$OUT/qreport 0 $CELLS $WORK/floor.pdf --text=glyphs"
    [cairo]="$OUT/bench_chromatogram_cells --cells $CELLS $WORK/cairo.pdf"
    [native]="$OUT/bench_chromatogram_cells --cells $CELLS --native $WORK/native.pdf"
)
ORDER="floor-toy floor-glyphs cairo native"
for ((r = 0; r <= RUNS; r++)); do
    for id in $ORDER; do
        (cd "$PEERS/cairo" && /usr/bin/time -f '%e %M' -o "$WORK/last" ${COMMAND[$id]} >/dev/null)
        [ "$r" -gt 0 ] && cat "$WORK/last" >> "$WORK/$id.times"
    done
done

declare -A WALL
for id in $ORDER; do
    WALL[$id]=$(awk '{print $1}' "$WORK/$id.times" | median)
    rss=$(awk '{printf "%.1f\n", $2/1024}' "$WORK/$id.times" | median)
    echo "$id: wall ${WALL[$id]} s, peak $rss MiB"
done
floor=$(printf '%s\n' "${WALL[floor-toy]}" "${WALL[floor-glyphs]}" | sort -g | head -1)
for id in cairo native; do
    awk -v w="${WALL[$id]}" -v f="$floor" -v e="$id" 'BEGIN {
        printf "%s PDF against the faster floor (%.3f s): process %.2fx\n", e, f, w / f }'
done
