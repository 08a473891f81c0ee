// The NumPy arrays of a record's channels: the stored column as a read-only view without a
// copy, and the values, validity and times computed when asked for.
#pragma once

#include <pybind11/numpy.h>

#include <vector>

#include "curves/ZirCurve.h"
#include "records/TimeBase.h"

namespace tavlon::python {

namespace py = pybind11;

// The curve's column in its own type (int16, int32, float32 or float64, the missing-data
// marker in place), read-only. The array's base owns a share of the column, so the samples
// outlive the record they came from for as long as the array does.
py::array RawView(const TZirCurve& curve);
// raw × a + b per sample, NaN where a sample is not valid.
py::array_t<double> Values(const TZirCurve& curve);
py::array_t<bool> Validity(const TZirCurve& curve);
// The values without a copy: the array's base owns them.
py::array_t<double> Owned(std::vector<double>&& values);
// The times in seconds.
py::array_t<double> Seconds(const TTimeBase& times);
// A digital curve, kept as its changes, as its state (0 or 1) at every time of the grid.
py::array_t<uint8_t> States(const TZirCurve& curve, const TTimeBase& grid);

}  // namespace tavlon::python
