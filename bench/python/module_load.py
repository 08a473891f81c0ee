#!/usr/bin/env python3
"""The Python module's side of the benchmark: opens a record and asks for the scaled values of
every analog channel as float64 arrays (PYTHONPATH must reach the built module).

    module_load.py RECORD.cfg
"""
import sys

import tavlon

with tavlon.open(sys.argv[1]) as record:
    columns = [channel.values for channel in record.analog]
    print(len(record.time), len(columns), sum(len(c) for c in columns))
