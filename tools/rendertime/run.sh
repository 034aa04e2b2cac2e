#!/bin/sh
# Frame times of window runs at 540 x 1168 on Mesa's software renderer under Xvfb.
# Runs each given binary in turn (paired, so the machine's load hits both alike) on levels
# 1, 3 and 5, and prints the median and p95 frame time, the CPU time per frame of all threads
# (game and raster threads; steadier than wall time on a busy machine) and peak RSS of every
# run, with the race-start and mid-race screenshots in OUT/<binary index>/level<N>/.
#   tools/rendertime/run.sh [-r ROUNDS] [-o OUT] BINARY [BINARY...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
rounds=2
out=/tmp/rendertime
while getopts r:o: opt; do
    case $opt in
        r) rounds=$OPTARG ;;
        o) out=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r ROUNDS] [-o OUT] BINARY [BINARY...]" >&2; exit 2; }
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
printf '%-5s %-3s %-5s %10s %10s %12s %9s\n' level bin round median_ms p95_ms cpu_ms/frame rss_mb
for level in 1 3 5; do
    r=1
    while [ "$r" -le "$rounds" ]; do
        i=0
        for bin in "$@"; do
            i=$((i + 1))
            dir="$out/$i/level$level"
            rm -rf "$dir" && mkdir -p "$dir"
            (cd "$dir" && xvfb-run -a -s '-screen 0 1280x1400x24' "$bin" --level "$level" \
                --autopilot --max-seconds 14 --data-dir "$dir/data" --content "$content" \
                --script "$here/script.json" >/dev/null 2>"$dir/log.txt") || true
            med=$(sed -n 's/.*frame time: .*median \([0-9.]*\) ms.*/\1/p' "$dir/log.txt")
            p95=$(sed -n 's/.*frame time: .*p95 \([0-9.]*\) ms.*/\1/p' "$dir/log.txt")
            cpu=$(sed -n 's/.*process CPU \([0-9.]*\) ms per frame.*/\1/p' "$dir/log.txt")
            rss=$(sed -n 's/.*peak RSS \([0-9]*\) MB.*/\1/p' "$dir/log.txt")
            printf '%-5s %-3s %-5s %10s %10s %12s %9s\n' "$level" "$i" "$r" "${med:-?}" "${p95:-?}" "${cpu:-?}" "${rss:-?}"
        done
        r=$((r + 1))
    done
done
