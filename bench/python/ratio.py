#!/usr/bin/env python3
"""The Python module against a reader written in Python alone, in one interpreter: the time
of tavlon.open and the float64 values of every analog channel, against the pure-Python load
of the same record, alternated so that a drift of the machine moves both; medians of RUNS.
NumPy and tavlon are imported before timing (the interpreter's start is not the reader's).
Each load's arrays are dropped before the next, so every run takes fresh memory.

    ratio.py RECORD.cfg [RUNS]
"""
import gc
import statistics
import sys
import time

import numpy  # noqa: F401  (imported before timing)

import tavlon
from pure_reader import load


def module_load(path):
    with tavlon.open(path) as record:
        return [channel.values for channel in record.analog]


def timed(f, path):
    gc.collect()
    start = time.perf_counter()
    result = f(path)
    took = time.perf_counter() - start
    del result
    return took


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    module, pure, ratios = [], [], []
    for _ in range(runs):
        m = timed(module_load, path)
        p = timed(load, path)
        module.append(m)
        pure.append(p)
        ratios.append(p / m)
    print("tavlon.open + values %.3f s | pure-Python load %.3f s | ratio %.1f (medians of %d)"
          % (statistics.median(module), statistics.median(pure), statistics.median(ratios), runs))


if __name__ == "__main__":
    main()
