#!/usr/bin/env bash
# Opening against the floor, as whole processes in one run: tavlon-cli info (which reads every
# sample and builds the envelopes) against open_floor on the same BINARY records, and analyze
# against info. The goals are ratios, so they hold on any machine:
#   info / floor <= 1.5 (60 s, 16 analog + 16 digital at 10 kHz; and 64 + 32 channels, 3 M samples)
#   analyze / info (the analysis on top of the read) is reported.
# Usage: bench/open_ratio.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gen="$build/tools/recgen/tavlon-gen"
cli="$build/src/app/tavlon-cli"
ratio="$build/bench/process_ratio"
floor="$build/bench/open_floor"
"$gen" simple "$work/a.cfg" BINARY 16 16 10000 60 >/dev/null
"$gen" simple "$work/b.cfg" BINARY 64 32 50000 60 >/dev/null
"$gen" fault "$work/f.cfg" --rate 10000 --duration-ms 60000 --prefault-ms 1000 --data BINARY \
  >/dev/null
echo "60 s, 16 + 16 channels, 10 kHz:  info vs floor"
"$ratio" "$runs" "$cli" info "$work/a.cfg" --vs "$floor" "$work/a.dat" 16 1
echo "60 s, 64 + 32 channels, 3 M samples:  info vs floor"
"$ratio" "$runs" "$cli" info "$work/b.cfg" --vs "$floor" "$work/b.dat" 64 2
echo "60 s fault record, 7 + 2 channels, 10 kHz:  analyze vs info"
"$ratio" "$runs" "$cli" analyze "$work/f.cfg" --vs "$cli" info "$work/f.cfg"
