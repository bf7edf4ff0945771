#!/usr/bin/env bash
# Runs bench_report and, in the same run on the same machine, the cairo floor
# of the peer benchmark (a plain C program drawing the same number of table
# rows straight through cairo) with C=0 charts, then prints the ratio.
#
#   bash bench/report/run-with-floor.sh BUILD_DIR [PEERS_DIR]
#
# PEERS_DIR (default /work/shared/bench-peers, or $QR_BENCH_PEERS) is used in
# place: its C program is compiled into BUILD_DIR/bench/report, never copied.
# RUNS (default 5) timed runs follow one warm-up; figures are medians.
# AUDIT=N measures the Audit section of a dataset with N audit entries
# against the floor with N rows instead of the Sample Summary.
# ENGINES (default "cairo") lists the PDF engines the report is printed
# with, each against the same floor ("cairo native" for both).
set -euo pipefail

BUILD=$(cd "${1:?usage: run-with-floor.sh BUILD_DIR [PEERS_DIR]}" && pwd)
PEERS=${2:-${QR_BENCH_PEERS:-/work/shared/bench-peers}}
RUNS=${RUNS:-5}
SAMPLES=${SAMPLES:-400}
COMPOUNDS=${COMPOUNDS:-50}
AUDIT=${AUDIT:-0}
ENGINES=${ENGINES:-cairo}
ROWS=$((SAMPLES * COMPOUNDS))
[ "$AUDIT" -gt 0 ] && ROWS=$AUDIT
OUT="$BUILD/bench/report"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake --build "$BUILD" --target bench_report >/dev/null
gcc -O2 -Wall -Wextra -o "$OUT/qreport" "$PEERS/cairo/qreport.c" \
    $(pkg-config --cflags --libs cairo) -lm

median() { sort -g | awk '{a[NR]=$1} END{ if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }

# The floor, both of its text paths: whole process under /usr/bin/time.
declare -A FLOOR_WALL FLOOR_RSS
for text in toy glyphs; do
    : > "$WORK/times"
    for ((r = 0; r <= RUNS; r++)); do
        (cd "$PEERS/cairo" && /usr/bin/time -f '%e %M' -o "$WORK/last" \
            "$OUT/qreport" "$ROWS" 0 "$WORK/floor.pdf" --text=$text)
        [ "$r" -gt 0 ] && cat "$WORK/last" >> "$WORK/times"
    done
    FLOOR_WALL[$text]=$(awk '{print $1}' "$WORK/times" | median)
    FLOOR_RSS[$text]=$(awk '{printf "%.1f\n", $2/1024}' "$WORK/times" | median)
    echo "cairo floor ($text): N=$ROWS C=0, $(pdfinfo "$WORK/floor.pdf" | awk '/^Pages:/{print $2}') pages," \
         "wall ${FLOOR_WALL[$text]} s, peak ${FLOOR_RSS[$text]} MiB"
done

floor=$(printf '%s\n' "${FLOOR_WALL[toy]}" "${FLOOR_WALL[glyphs]}" | sort -g | head -1)
for engine in $ENGINES; do
    if [ "$AUDIT" -gt 0 ]; then
        REPORT=$("$OUT/bench_report" --audit "$AUDIT" --runs "$RUNS" --pdf-engine "$engine")
    else
        REPORT=$("$OUT/bench_report" --samples "$SAMPLES" --compounds "$COMPOUNDS" --runs "$RUNS" \
            --pdf-engine "$engine")
    fi
    echo "$REPORT"
    wall=$(sed -n 's/^process wall \([0-9.]*\) s.*/\1/p' <<<"$REPORT")
    print=$(sed -n 's/.*, print \([0-9.]*\) s.*/\1/p' <<<"$REPORT")
    awk -v w="$wall" -v p="$print" -v f="$floor" -v e="$engine" 'BEGIN {
        printf "%s PDF against the faster floor (%.3f s): process %.2fx, print alone %.2fx\n",
               e, f, w / f, p / f }'
done
