"""Disturbance records of electrical substations, read with Tavlon's own reader.

COMTRADE records (revisions 1991, 1999 and 2013; ASCII, BINARY, BINARY32 and FLOAT32 data; the
combined .cff) and legacy ZAV records open into memory; their channels are NumPy arrays, and
the measurements are those of Tavlon's marker read-outs::

    import tavlon

    with tavlon.open("fault.cfg") as record:
        current = record.analog[0]
        print(current.name, current.unit, current.values.max())
        print(record.measure("rms", current, 20.0, 60.0))
"""

from ._core import Channel, Record, RecordError, __version__, open

__all__ = ["Channel", "Record", "RecordError", "__version__", "open"]
