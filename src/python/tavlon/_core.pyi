import datetime
import os
from types import TracebackType
from collections.abc import Sequence
from typing import Any, Literal, TypedDict, overload

import numpy as np
import numpy.typing as npt

__version__: str

_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]
_Kind = Literal[
    "value", "rms", "p", "q", "s", "r", "x", "z", "fft1", "fft2", "fft3", "fft5", "fft7"
]

class RecordError(Exception):
    """A record that cannot be read or written; the text is the program's message."""

class Channel:
    """One channel of a record."""

    @property
    def name(self) -> str: ...
    @property
    def unit(self) -> str: ...
    @property
    def phase(self) -> str: ...
    @property
    def circuit(self) -> str: ...
    @property
    def kind(self) -> Literal["analog", "digital"]: ...
    @property
    def index(self) -> int: ...
    @property
    def primary(self) -> float | None: ...
    @property
    def secondary(self) -> float | None: ...
    @property
    def is_primary(self) -> bool | None: ...
    @property
    def scale(self) -> tuple[float, float] | None: ...
    @property
    def values(self) -> npt.NDArray[np.float64] | npt.NDArray[np.uint8]: ...
    @property
    def raw(
        self,
    ) -> (
        npt.NDArray[np.int16]
        | npt.NDArray[np.int32]
        | npt.NDArray[np.float32]
        | npt.NDArray[np.float64]
        | None
    ): ...
    @property
    def valid(self) -> npt.NDArray[np.bool_]: ...
    @property
    def time(self) -> npt.NDArray[np.float64]: ...
    def __len__(self) -> int: ...

class _Polar(TypedDict):
    magnitude: float
    angle: float

class _Phasor(TypedDict):
    name: str
    re: float
    im: float
    magnitude: float
    angle: float

class _Sequence(TypedDict):
    zero: _Polar
    positive: _Polar
    negative: _Polar

class _PhasorSet(TypedDict):
    phasors: list[_Phasor]
    sequence: _Sequence | None

_Which = Channel | str | int

_DerivedKind = Literal[
    "rms", "mag", "angle", "h", "hpct", "thd", "seq0", "seq1", "seq2", "seq0angle",
    "seq2angle", "unb", "p", "q", "s", "pf", "p3", "q3", "s3", "pf3", "freq", "rocof",
]

class _Derived(TypedDict):
    name: str
    unit: str
    time: npt.NDArray[np.float64]
    values: npt.NDArray[np.float64]

class Record:
    """A disturbance record read into memory."""

    @property
    def path(self) -> str: ...
    @property
    def station(self) -> str: ...
    @property
    def device(self) -> str: ...
    @property
    def revision(self) -> Literal[1991, 1999, 2013] | None: ...
    @property
    def data_type(self) -> Literal["ASCII", "BINARY", "BINARY32", "FLOAT32", "ZAV"] | None: ...
    @property
    def encoding(self) -> str | None: ...
    @property
    def trigger_time(self) -> datetime.datetime | None: ...
    @property
    def start_time(self) -> datetime.datetime | None: ...
    @property
    def frequency(self) -> float: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def analog(self) -> tuple[Channel, ...]: ...
    @property
    def digital(self) -> tuple[Channel, ...]: ...
    @property
    def time(self) -> npt.NDArray[np.float64]: ...
    @property
    def closed(self) -> bool: ...
    def close(self) -> None: ...
    def __enter__(self) -> Record: ...
    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> Literal[False]: ...
    def measure(
        self,
        kind: _Kind,
        channel: _Which,
        left_ms: float,
        right_ms: float | None = None,
        second: _Which | None = None,
    ) -> float | None: ...
    def phasors(
        self,
        left_ms: float,
        right_ms: float | None = None,
        *,
        phases: list[str] | tuple[str, str, str] | None = None,
    ) -> _PhasorSet: ...
    def analyze(
        self, *, roles: str | None = None, nominal_frequency: bool = False
    ) -> dict[str, Any]: ...
    def locate(
        self,
        line: str,
        *,
        other_end: Record | None = None,
        roles: str | None = None,
        reverse_current: bool = False,
    ) -> dict[str, Any]: ...
    @overload
    def derive(self, kind: str) -> _Derived: ...
    @overload
    def derive(
        self,
        kind: _DerivedKind,
        channels: _Which | Sequence[_Which],
        param: _Which | None = None,
    ) -> _Derived: ...
    def save(
        self,
        path: _Path,
        *,
        revision: Literal[1999, 2013] = 1999,
        data_type: Literal["ASCII", "BINARY", "BINARY32", "FLOAT32"] = "BINARY",
    ) -> None: ...
    def to_dataframe(self) -> Any: ...

def open(
    path: _Path, *, encoding: str | None = None, join_continuations: bool = True
) -> Record: ...
