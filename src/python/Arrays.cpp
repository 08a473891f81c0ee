#include "python/Arrays.h"

#include <dlfcn.h>

#include <algorithm>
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

// An array's memory taken where the record's columns are (on huge pages when large: a fresh
// array costs mostly its page faults), given back when NumPy lets the array go. It is told to
// tracemalloc as NumPy's own buffers are, under a domain of the module's.
struct SampleBlock {
  void* data;
  size_t bytes;
};
constexpr unsigned int kTraceDomain = 0x7a71;

// The interpreter's tracemalloc hooks, found by their C names: this interpreter's header
// declares them without C linkage.
struct TraceHooks {
  int (*track)(unsigned int, uintptr_t, size_t) = nullptr;
  int (*untrack)(unsigned int, uintptr_t) = nullptr;
  TraceHooks() {
    track = reinterpret_cast<decltype(track)>(dlsym(RTLD_DEFAULT, "PyTraceMalloc_Track"));
    untrack = reinterpret_cast<decltype(untrack)>(dlsym(RTLD_DEFAULT, "PyTraceMalloc_Untrack"));
  }
};
const TraceHooks& Hooks() {
  static const TraceHooks hooks;
  return hooks;
}

// Runs fill(data) without holding the interpreter when the array is large.
template <class T, class Fill>
py::array_t<T> Filled(size_t count, Fill fill) {
  const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
  auto block = std::make_unique<SampleBlock>(SampleBlock{AllocateSampleMemory(bytes), bytes});
  T* data = static_cast<T*>(block->data);
  if (Hooks().track) Hooks().track(kTraceDomain, reinterpret_cast<uintptr_t>(data), bytes);
  py::capsule base(block.get(), [](void* p) {
    auto* b = static_cast<SampleBlock*>(p);
    if (Hooks().untrack) Hooks().untrack(kTraceDomain, reinterpret_cast<uintptr_t>(b->data));
    FreeSampleMemory(b->data, b->bytes);
    delete b;
  });
  block.release();
  py::array_t<T> out({count}, {sizeof(T)}, data, base);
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
