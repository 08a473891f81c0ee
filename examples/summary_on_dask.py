#!/usr/bin/env python3
"""Summarises every record under some folders on a Dask cluster: one row per record and fault.

    PYTHONPATH=build/src/python python3 examples/summary_on_dask.py FOLDER... [--workers N]
    python3 examples/summary_on_dask.py FOLDER... --scheduler tcp://10.1.2.3:8786

Without --scheduler the script starts a cluster of N worker processes on this machine
(distributed.LocalCluster, listening on 127.0.0.1 only). With --scheduler it connects to a
running one, started for example with

    dask scheduler                              # on one machine: tcp://ITS-ADDRESS:8786
    dask worker tcp://ITS-ADDRESS:8786          # on each machine that takes records

Every worker needs tavlon installed and must reach the records under the names given here
(a shared file system mounted at the same place). The client lists the records, each worker
opens and analyses the ones it is handed, and the rows come back in the order a local
tavlon.summary gives. They are printed as a table, or written with --out as JSON lines,
as `tavlon-cli summary --out FILE.jsonl` writes them.
"""

import argparse
import json
import os
import sys

import distributed

import tavlon


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="+", help="record files and folders (with subfolders)")
    parser.add_argument("--scheduler", help="address of a running scheduler, tcp://HOST:PORT")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--line", help="R1,X1,R0,X0,LENGTH (ohm/km, km): locate the faults")
    parser.add_argument("--priority", action="store_true", help="rank the rows")
    parser.add_argument("--out", help="write the rows to this .jsonl file")
    args = parser.parse_args()

    if args.scheduler:
        client = distributed.Client(args.scheduler)
        cluster = None
    else:
        cluster = distributed.LocalCluster(
            n_workers=args.workers,
            threads_per_worker=1,
            host="127.0.0.1",
            dashboard_address=None,
        )
        client = distributed.Client(cluster)
    try:
        # Absolute names: a worker's working folder need not be this one.
        paths = [os.path.abspath(p) for p in args.paths]
        try:
            rows = tavlon.summary(paths, client=client, line=args.line, priority=args.priority)
        except ValueError as e:
            sys.exit(str(e))
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    if args.out:
        with open(args.out, "w", encoding="utf-8") as out:
            for row in rows:
                out.write(json.dumps(row, ensure_ascii=False, separators=(",", ":")) + "\n")
        return
    if args.priority:
        rows = sorted(rows, key=lambda r: r["priority"])
    print(f"{'file':<48}{'event':>6}  {'type':<5}{'inception ms':>14}{'fault A':>12}  error")
    for r in rows:
        currents = [r[f"fault_current_{p}"] for p in "abc" if r[f"fault_current_{p}"] is not None]
        print(
            f"{_short(r['file'], 48):<48}{_text(r['event']):>6}  {_text(r['type']):<5}"
            f"{_text(r['inception_ms']):>14}{_text(max(currents, default=None)):>12}  "
            f"{r['error'] or ''}"
        )
    failed = sum(1 for r in rows if r["error"])
    print(f"{len(rows)} rows, {failed} with an error")


def _text(value):
    return "" if value is None else str(value)


def _short(name, width):
    return name if len(name) <= width else "..." + name[-(width - 3):]


if __name__ == "__main__":
    main()
