#!/usr/bin/env bash
# Frame time against triangle count: glyphmotor-bench on the generated city
# of 10k, 100k, 1M and 10M triangles, with one thread and, when the bench
# takes --threads, with two. Prints a table of the median and 99th percentile
# frame times and writes it, with a plot of it (gnuplot; scripts/deps.sh
# measure), into docs/.
#
#   bench/scaling/frame_scaling.sh [BUILD_DIR] [FRAMES]
#
# BUILD_DIR defaults to build (a release or dev build of glyphmotor-bench);
# FRAMES is the bench's frame list (default every 5th frame of the flight).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
frames="${2:-0-749/5}"
bench="$build/tools/bench/glyphmotor-bench"
[ -x "$bench" ] || { echo "no $bench: build the glyphmotor-bench target first" >&2; exit 2; }
command -v gnuplot > /dev/null || { echo "gnuplot is missing: scripts/deps.sh measure" >&2; exit 2; }

counts=(10k 100k 1M 10M)
threads=(1)
"$bench" --help | grep -q -- '--threads' && threads=(1 2)

table="$root/docs/frame-scaling.txt"
plot="$root/docs/frame-scaling.png"
data="$(mktemp)"
trap 'rm -f "$data"' EXIT

figure() {  # the bench's JSON in, the median and 99th percentile frame times out
  python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.2f %.2f" % (d["frameMs"]["median"], d["frameMs"]["p99"]))'
}

{
  echo "# Frame time of the generated city (glyphmotor-bench --city COUNT --no-stages --presents 0 --frames $frames)"
  echo "# $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) processors, load average $(cut -d' ' -f1 /proc/loadavg) at the start, $(date -u +%Y-%m-%d)"
  printf '%-10s %-8s %12s %12s\n' triangles threads "median ms" "p99 ms"
} > "$table.partial"
for count in "${counts[@]}"; do
  for t in "${threads[@]}"; do
    args=(--city "$count" --no-stages --presents 0 --frames "$frames" --json)
    [ "${#threads[@]}" -gt 1 ] && args+=(--threads "$t")
    read -r median p99 < <("$bench" "${args[@]}" | figure)
    printf '%-10s %-8s %12s %12s\n' "$count" "$t" "$median" "$p99" | tee -a "$table.partial"
    n="${count/k/000}"; n="${n/M/000000}"
    echo "$n $t $median $p99" >> "$data"
  done
done
mv "$table.partial" "$table"

gnuplot <<GNUPLOT
set terminal png size 800,520
set output "$plot.partial"
set title "Frame time against triangle count (generated city)"
set xlabel "triangles in the scene"
set ylabel "frame time, ms"
set logscale xy
set xrange [7000:14000000]
set grid
set key left top
set xtics ("10k" 10000, "100k" 100000, "1M" 1000000, "10M" 10000000)
plot for [t in "${threads[*]}"] "$data" using (\$2==t ? \$1 : 1/0):3 with linespoints lw 2 title sprintf("median, %s thread(s)", t), \
     for [t in "${threads[*]}"] "$data" using (\$2==t ? \$1 : 1/0):4 with linespoints dt 2 title sprintf("p99, %s thread(s)", t)
GNUPLOT
mv "$plot.partial" "$plot"
echo "wrote $table and $plot"
