#!/usr/bin/env python3
"""A plain pure-Python COMTRADE reader, the yardstick of the Python module's speed.

It does what a reader written in Python alone does to load a record: parses the configuration
line by line, unpacks each data row with `struct`, and scales every analog sample into a list
of floats per channel (digital channels as lists of 0/1). BINARY data of the 1999/2013 layout
only; enough for the benchmark's records.

    pure_reader.py RECORD.cfg
"""
import struct
import sys


def load(cfg_path):
    with open(cfg_path, encoding="latin-1") as f:
        lines = [line.rstrip("\r\n") for line in f]
    total, rest = lines[1].split(",", 1)
    counts = rest.split(",")
    analog_count = int(counts[0].strip().rstrip("Aa"))
    digital_count = int(counts[1].strip().rstrip("Dd"))
    scale = []
    for line in lines[2:2 + analog_count]:
        fields = line.split(",")
        scale.append((float(fields[5]), float(fields[6])))
    frequency_line = 2 + analog_count + digital_count
    rates = int(lines[frequency_line + 1])
    samples = int(lines[frequency_line + 1 + rates].split(",")[1])
    data_type = lines[frequency_line + 4 + rates].strip().upper()
    if data_type != "BINARY":
        raise ValueError("only BINARY data")
    words = (digital_count + 15) // 16
    row = struct.Struct("<II%dh%dH" % (analog_count, words))
    analog = [[] for _ in range(analog_count)]
    digital = [[] for _ in range(digital_count)]
    times = []
    dat_path = cfg_path[:-4] + (".dat" if cfg_path.endswith(".cfg") else ".DAT")
    with open(dat_path, "rb") as f:
        data = f.read()
    for n in range(samples):
        values = row.unpack_from(data, n * row.size)
        times.append(values[1])
        for c in range(analog_count):
            a, b = scale[c]
            analog[c].append(a * values[2 + c] + b)
        for d in range(digital_count):
            word = values[2 + analog_count + d // 16]
            digital[d].append((word >> (d % 16)) & 1)
    return times, analog, digital


if __name__ == "__main__":
    times, analog, digital = load(sys.argv[1])
    print(len(times), len(analog), len(digital))
