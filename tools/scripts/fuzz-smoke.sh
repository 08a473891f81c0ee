#!/usr/bin/env bash
# Runs one libFuzzer target for a few seconds on a scratch copy of its seed corpus.
# Skipped (exit 77) when TAVLON_FUZZ_DIR does not point at a fuzz build.
set -u
name="$1"
seeds="$2"
seconds="${TAVLON_FUZZ_SECONDS:-5}"
exe="$(realpath -m "${TAVLON_FUZZ_DIR:-.}/$name")"
if [ -z "${TAVLON_FUZZ_DIR:-}" ] || [ ! -x "$exe" ]; then
  echo "fuzz target $name not built; skipped"
  exit 77
fi
work="$(mktemp -d)"
# The harnesses write their scratch files under TMPDIR: inside the work folder, which goes.
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/corpus"
cd "$work"
TMPDIR="$work/tmp" "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" "$seeds"
