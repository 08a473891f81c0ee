#!/usr/bin/env bash
# The Python module against a reader written in Python alone, in one run: tavlon.open and the
# float64 values of every analog channel, against the pure-Python load of the same 60 s,
# 16 analog + 16 digital, 10 kHz BINARY record (25 MB). The goal is a ratio, in one
# interpreter with NumPy imported (python/ratio.py):
#   pure-Python load / module >= 40
# then the same as whole processes, where the interpreter's start and NumPy's import count.
# Usage: bench/python_ratio.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
python="${PYTHON:-/usr/bin/python3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/recgen/tavlon-gen" simple "$work/a.cfg" BINARY 16 16 10000 60 >/dev/null
export PYTHONPATH="$build/src/python${PYTHONPATH:+:$PYTHONPATH}"
echo "60 s, 16 + 16 channels, 10 kHz BINARY, in one interpreter:"
"$python" "$here/python/ratio.py" "$work/a.cfg" "$runs"
echo "the same as whole processes:  pure-Python load vs tavlon.open + values"
"$build/bench/process_ratio" "$runs" "$python" "$here/python/pure_reader.py" "$work/a.cfg" \
  --vs "$python" "$here/python/module_load.py" "$work/a.cfg"
echo "the same record:  tavlon.open + values vs tavlon-cli info"
"$build/bench/process_ratio" "$runs" "$python" "$here/python/module_load.py" "$work/a.cfg" \
  --vs "$build/src/app/tavlon-cli" info "$work/a.cfg"
