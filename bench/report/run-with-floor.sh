#!/usr/bin/env bash
# Runs bench_report and, in the same run on the same machine, the cairo floor
# of the peer benchmark (a plain C program drawing the same number of table
# rows straight through cairo) with C=0 charts, the runs alternated: each
# round runs the floor (both text paths) and then the report with each
# engine, every one a whole process under /usr/bin/time. Prints each round's
# ratios to that round's faster floor, and their medians.
#
#   bash bench/report/run-with-floor.sh BUILD_DIR [PEERS_DIR]
#
# PEERS_DIR (default /work/shared/bench-peers, or $QR_BENCH_PEERS) is used in
# place: its C program is compiled into BUILD_DIR/bench/report, never copied.
# RUNS (default 5) rounds follow one warm-up round; figures are medians.
# AUDIT=N measures the Audit section of a dataset with N audit entries
# against the floor with N rows instead of the Sample Summary.
# ENGINES (default "native") lists the PDF engines the report is printed
# with, each against the same floor ("cairo native" for both).
# PEAK_SAMPLES (default 1600: 80 000 rows of 50 compounds; 0 skips it) then
# prints the peak memory of that many samples with each engine, the median
# of PEAK_RUNS (default 3) whole processes.
set -euo pipefail

BUILD=$(cd "${1:?usage: run-with-floor.sh BUILD_DIR [PEERS_DIR]}" && pwd)
PEERS=${2:-${QR_BENCH_PEERS:-/work/shared/bench-peers}}
RUNS=${RUNS:-5}
SAMPLES=${SAMPLES:-400}
COMPOUNDS=${COMPOUNDS:-50}
AUDIT=${AUDIT:-0}
ENGINES=${ENGINES:-native}
PEAK_SAMPLES=${PEAK_SAMPLES:-1600}
PEAK_RUNS=${PEAK_RUNS:-3}
ROWS=$((SAMPLES * COMPOUNDS))
[ "$AUDIT" -gt 0 ] && ROWS=$AUDIT
OUT="$BUILD/bench/report"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake --build "$BUILD" --target bench_report >/dev/null
gcc -O2 -Wall -Wextra -o "$OUT/qreport" "$PEERS/cairo/qreport.c" \
    $(pkg-config --cflags --libs cairo) -lm

# The median of the numbers read, with $1 (default 3) decimals.
median() {
    sort -g | awk -v d="${1:-3}" '{a[NR]=$1} END{
        printf "%." d "f\n", NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2 }'
}

# Generates a dataset and format into folder $1 (the remaining arguments are
# bench_report's), printing once with the first engine.
prepare() {
    local folder=$1
    shift
    mkdir -p "$folder"
    "$OUT/bench_report" --folder "$folder" --runs 1 --pdf-engine "${ENGINES%% *}" "$@" \
        > "$folder/summary"
}

# One print of the prepared folder $1 with engine $2 as a whole process;
# appends "wall peak_kib load print" to $3.
report() {
    local folder=$1 engine=$2 times=$3
    QUANREPORT_CONFIG_DIR="$folder/config" /usr/bin/time -f '%e %M' -o "$WORK/last" \
        "$OUT/bench_report" --child "$folder/report-bench.json" "$folder/sample-summary.ini" \
        "$folder/pdf" "$engine" 0 > "$WORK/child"
    echo "$(cat "$WORK/last") $(cat "$WORK/child")" >> "$times"
}

floor() {
    local text=$1 times=$2
    (cd "$PEERS/cairo" && /usr/bin/time -f '%e %M' -o "$WORK/last" \
        "$OUT/qreport" "$ROWS" 0 "$WORK/floor.pdf" --text="$text")
    cat "$WORK/last" >> "$times"
}

if [ "$AUDIT" -gt 0 ]; then
    prepare "$WORK/table" --audit "$AUDIT"
else
    prepare "$WORK/table" --samples "$SAMPLES" --compounds "$COMPOUNDS"
fi
head -1 "$WORK/table/summary"

for ((r = 0; r <= RUNS; r++)); do
    for text in toy glyphs; do
        floor "$text" "$WORK/round.$text"
    done
    for engine in $ENGINES; do
        report "$WORK/table" "$engine" "$WORK/round.$engine"
    done
    [ "$r" -eq 0 ] && rm -f "$WORK"/round.*
done

# Each round's ratio against that round's faster floor.
paste -d ' ' "$WORK/round.toy" "$WORK/round.glyphs" > "$WORK/floors"
echo "cairo floor: N=$ROWS C=0, $(pdfinfo "$WORK/floor.pdf" | awk '/^Pages:/{print $2}') pages"
for engine in $ENGINES; do
    paste -d ' ' "$WORK/floors" "$WORK/round.$engine" | awk -v e="$engine" '{
        f = $1 < $3 ? $1 : $3
        printf "round %d: floor toy %.2f s, glyphs %.2f s; %s %.2f s (load %.2f, print %.2f): %.2fx\n",
               NR, $1, $3, e, $5, $7, $8, $5 / f
        print $5 / f > "'"$WORK/ratio.$engine"'"
    }'
done
for text in toy glyphs; do
    echo "floor ($text): wall $(awk '{print $1}' "$WORK/round.$text" | median 2) s," \
         "peak $(awk '{print $2/1024}' "$WORK/round.$text" | median 1) MiB"
done
for engine in $ENGINES; do
    t="$WORK/round.$engine"
    echo "$engine PDF: wall $(awk '{print $1}' "$t" | median 2) s," \
         "load $(awk '{print $3}' "$t" | median) s, print $(awk '{print $4}' "$t" | median) s," \
         "peak $(awk '{print $2/1024}' "$t" | median 1) MiB;" \
         "against the faster floor: median $(median 2 < "$WORK/ratio.$engine")x over $RUNS rounds"
done

if [ "$AUDIT" -eq 0 ] && [ "$PEAK_SAMPLES" -gt 0 ]; then
    prepare "$WORK/peak" --samples "$PEAK_SAMPLES" --compounds "$COMPOUNDS"
    for engine in $ENGINES; do
        for ((r = 0; r < PEAK_RUNS; r++)); do
            report "$WORK/peak" "$engine" "$WORK/peak.$engine"
        done
        echo "$engine PDF, $((PEAK_SAMPLES * COMPOUNDS)) rows: peak" \
             "$(awk '{print $2/1024}' "$WORK/peak.$engine" | median 1) MiB," \
             "wall $(awk '{print $1}' "$WORK/peak.$engine" | median 2) s"
    done
fi
