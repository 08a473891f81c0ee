#!/usr/bin/env python3
"""Prints what a disturbance record holds and what its channels measured around the trigger.

    PYTHONPATH=build/src/python python3 examples/record_summary.py RECORD [--at MS]

RECORD is a COMTRADE .cfg or .cff, or a ZAV .zav. For every analog channel the script prints
the largest magnitude, the RMS over the two line periods before and after the --at time
(default: the trigger, 0 ms), and the fundamental's phasor there; then which digital channels
change state, and when.
"""

import argparse
import sys

import numpy as np

import tavlon


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record")
    parser.add_argument("--at", type=float, default=0.0, help="time in ms from the trigger")
    args = parser.parse_args()
    try:
        record = tavlon.open(args.record)
    except tavlon.RecordError as e:
        sys.exit(f"{args.record}: {e}")

    with record:
        print(f"{record.station} / {record.device}")
        kind = f"COMTRADE {record.revision} {record.data_type}" if record.revision else "ZAV"
        print(f"{kind}, {record.frequency:g} Hz, triggered {record.trigger_time}")
        time = record.time
        print(f"{len(time)} samples from {time[0] * 1000:.3f} ms to {time[-1] * 1000:.3f} ms")
        for warning in record.warnings:
            print(f"warning: {warning}")

        period = 1000.0 / record.frequency
        before, after = args.at - 2 * period, args.at + 2 * period
        phasors = {p["name"]: p for p in record.phasors(args.at)["phasors"]}
        print(f"\n{'channel':<24}{'unit':<6}{'peak':>12}{'rms before':>12}{'rms after':>12}"
              f"{'phasor':>22}")
        for channel in record.analog:
            values = channel.values
            peak = np.nanmax(np.abs(values)) if channel.valid.any() else float("nan")
            rms_before = record.measure("rms", channel, before, args.at)
            rms_after = record.measure("rms", channel, args.at, after)
            phasor = phasors.get(channel.name)
            shown = f"{phasor['magnitude']:.4g} ∠ {phasor['angle']:.1f}°" if phasor else "-"
            print(
                f"{channel.name:<24}{channel.unit:<6}{peak:>12.4g}"
                f"{_number(rms_before):>12}{_number(rms_after):>12}{shown:>22}"
            )

        changing = [c for c in record.digital if np.any(np.diff(c.values))]
        print(f"\n{len(changing)} of {len(record.digital)} digital channels change:")
        for channel in changing:
            states = channel.values
            at = np.flatnonzero(np.diff(states)) + 1
            moments = ", ".join(f"{channel.time[i] * 1000:.3f} ms → {states[i]}" for i in at)
            print(f"  {channel.name}: {moments}")


def _number(value):
    return "-" if value is None else f"{value:.4g}"


if __name__ == "__main__":
    main()
