"""The batch summary: on the native engine's worker threads, or on a Dask cluster's workers.

On a cluster the client lists the records as the engine does, each worker opens and analyses
the records it is handed, and the client puts their rows in the order of the list and ranks
them, so that both ways give the same rows."""

from __future__ import annotations

from . import _core


def summarise_entry(entry: bytes, roles: str | None, line: str | None) -> list[bytes]:
    """The rows of one record, on a worker; the interpreter runs on while it is read."""
    return _core._summarise_entry(entry, roles=roles, line=line)


def summary(paths, *, recursive, jobs, client, roles, line, priority):
    if client is None:
        return _core._summary(
            paths, recursive=recursive, jobs=jobs, roles=roles, line=line, priority=priority
        )
    if jobs is not None:
        raise ValueError(
            "jobs is the number of threads of a local run; a client's workers take as many "
            "records at once as they have threads"
        )
    _core._check_summary_options(roles=roles, line=line)
    entries = _core._summary_entries(paths, recursive=recursive)
    if not entries:
        return []
    # Not pure: the same file may hold another record by the next run.
    futures = client.map(summarise_entry, entries, roles=roles, line=line, pure=False)
    try:
        results = client.gather(futures)
    finally:
        for future in futures:
            future.release()
    return _core._summary_rows([row for rows in results for row in rows], priority=priority)
