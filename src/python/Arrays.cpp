#include "python/Arrays.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include "records/SampleColumn.h"

namespace tavlon::python {

namespace {

// Below this many samples a fill is quicker than handing the interpreter to other threads.
constexpr size_t kReleaseFrom = 1 << 16;

template <class T>
py::array ColumnArray(const T* data, size_t count, py::handle base) {
  py::array view(py::dtype::of<T>(), {count}, {sizeof(T)}, data, base);
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

// Runs fill(data) without holding the interpreter when the array is large.
template <class T, class Fill>
py::array_t<T> Filled(size_t count, Fill fill) {
  py::array_t<T> out(static_cast<py::ssize_t>(count));
  T* data = out.mutable_data();
  if (count >= kReleaseFrom) {
    py::gil_scoped_release unlocked;
    fill(data);
  } else {
    fill(data);
  }
  return out;
}

}  // namespace

py::array RawView(const TZirCurve& curve) {
  // A curve of a record opened here is never shifted; a shifted one shows its column from
  // another sample on, which no view of the column gives.
  if (curve.Shifted()) throw std::logic_error("a shifted curve has no view of its column");
  auto share = std::make_unique<std::shared_ptr<const TSampleColumn>>(curve.Column());
  const TSampleColumn& column = **share;
  const TRawSamples& raw = column.Raw();
  py::capsule base(share.get(),
                   [](void* p) { delete static_cast<std::shared_ptr<const TSampleColumn>*>(p); });
  share.release();
  const size_t n = column.Count();
  switch (raw.Kind()) {
    case TRawSamples::TKind::Int16:
      return ColumnArray(raw.Data16(), n, base);
    case TRawSamples::TKind::Int32:
      return ColumnArray(raw.Data32(), n, base);
    case TRawSamples::TKind::Float32:
      return ColumnArray(raw.DataF32(), n, base);
    case TRawSamples::TKind::Double:
      break;
  }
  return ColumnArray(raw.DataF64(), n, base);
}

py::array_t<double> Values(const TZirCurve& curve) {
  const int n = curve.PointCount();
  return Filled<double>(static_cast<size_t>(n), [&](double* out) {
    for (int i = 0; i < n; ++i) {
      double v;
      out[i] = curve.ValidY(i, v) ? v : std::numeric_limits<double>::quiet_NaN();
    }
  });
}

py::array_t<bool> Validity(const TZirCurve& curve) {
  const int n = curve.PointCount();
  return Filled<bool>(static_cast<size_t>(n), [&](bool* out) {
    for (int i = 0; i < n; ++i) out[i] = !curve.NotValid(i);
  });
}

py::array_t<double> Owned(std::vector<double>&& values) {
  auto owner = std::make_unique<std::vector<double>>(std::move(values));
  const std::vector<double>& held = *owner;
  py::capsule base(owner.get(), [](void* p) { delete static_cast<std::vector<double>*>(p); });
  owner.release();
  return py::array_t<double>({held.size()}, {sizeof(double)}, held.data(), base);
}

py::array_t<double> Seconds(const TTimeBase& times) {
  const size_t n = times.Count();
  return Filled<double>(n, [&](double* out) {
    for (size_t i = 0; i < n; ++i) out[i] = times.Time(i) / 1000.0;
  });
}

py::array_t<uint8_t> States(const TZirCurve& curve, const TTimeBase& grid) {
  const size_t n = grid.Count();
  return Filled<uint8_t>(n, [&](uint8_t* out) {
    // The kept changes and the grid come from the same times; the margin only keeps a time
    // written twice from falling on the wrong side of itself.
    constexpr double kSame = 1e-9;
    const int kept = curve.PointCount();
    int j = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = grid.Time(i);
      while (j + 1 < kept && curve.X(j + 1) <= t + kSame) ++j;
      out[i] = kept > 0 && curve.X(j) <= t + kSame && curve.Y(j) != 0 ? 1 : 0;
    }
  });
}

}  // namespace tavlon::python
