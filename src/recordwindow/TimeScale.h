// The time scale of a record window: its time limits in whole 100 ms, the zoom (an index into
// the table of horizontal resolutions and the pixels per ms), the view's width and position, and
// the conversions between view pixels and times that markers, strips and printing use. A value
// without a display or callbacks: the window moves what depends on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavlon {

// Horizontal resolutions in pixels per ms; settings, INF files and templates store an index.
inline constexpr std::array<double, 10> kZoomTable = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50, 100};
// The views coarser than the table, for long records: index -1 … -6. They are never stored (a
// coarser view is stored as 0).
inline constexpr std::array<double, 6> kCoarseZoomTable = {0.05, 0.02, 0.01, 0.005, 0.002, 0.001};
inline constexpr int kCoarsestZoomIx = -static_cast<int>(kCoarseZoomTable.size());

class TTimeScale {
 public:
  explicit TTimeScale(int zoomIx = 3);

  // --- Limits ---------------------------------------------------------------------------------
  int MinRelIdo() const { return FMinRelIdo; }
  int MaxRelIdo() const { return FMaxRelIdo; }
  // MaxRelIdo - MinRelIdo in 64 bits: two limits of ±2e9 ms do not fit an int's difference.
  int64_t Span() const { return int64_t{FMaxRelIdo} - FMinRelIdo; }
  void SetLimits(int minRelIdo, int maxRelIdo);
  // Widens min and max to whole 100 ms around a curve's first and last sample time.
  static void IdoHatarBovit(double first, double last, int& min, int& max);

  // --- Zoom -----------------------------------------------------------------------------------
  // 1 px/ms: what a window falls back to when neither the settings nor the INF give an index.
  static constexpr int kDefaultZoomIx = 3;
  static bool ValidZoomIx(int ix) { return ix >= 0 && ix < static_cast<int>(kZoomTable.size()); }
  // An index of a view: the stored ones and the coarser ones below 0.
  static bool ValidViewZoomIx(int ix) {
    return ix >= kCoarsestZoomIx && ValidZoomIx(std::max(ix, 0));
  }
  // The resolution of a view index (no check).
  static double ZoomAt(int ix) {
    return ix >= 0 ? kZoomTable[static_cast<size_t>(ix)]
                   : kCoarseZoomTable[static_cast<size_t>(-ix - 1)];
  }
  // What files, templates and settings store: a coarser view as 0.
  int StoredZoomIx() const { return std::max(FXFelbIx, 0); }
  int XFelbIx() const { return FXFelbIx; }
  double XFelb() const { return FXFelb; }
  // The table's index and its resolution (no check).
  void SetZoom(int ix);
  // The index alone: the resolution follows with SetXFelb (the window anchors the view in
  // between).
  void SetXFelbIx(int ix) { FXFelbIx = ix; }
  // A resolution in px/ms (the index stays).
  void SetXFelb(double r) { FXFelb = r; }
  // Whether the whole record at index ix fits the toolkit's scroll range.
  bool Fits(int ix) const;
  // ix, lowered until it fits (never below 0).
  int WidestFitting(int ix) const;
  bool SzethuzLehet() const;
  bool OsszenyomLehet() const { return FXFelbIx > kCoarsestZoomIx; }
  // The finest view index whose whole width for `span` ms stays within `pixels` (and the
  // scroll range); the coarsest when none does.
  int FinestWithin(double span, int64_t pixels) const;

  // --- View -----------------------------------------------------------------------------------
  int ViewWidth() const { return FViewWidth; }
  void SetViewWidth(int width) { FViewWidth = width < 0 ? 0 : width; }
  // The toolkit's largest scroll range; zoom steps wider than it are refused.
  int64_t MaxScrollRange() const { return FMaxScrollRange; }
  void SetMaxScrollRange(int64_t range) { FMaxScrollRange = range; }
  // Width of the whole record in pixels at the current resolution.
  int64_t StripWidth() const;
  int64_t HorzScrollMax() const;
  int64_t AblakPozicio() const { return FAblakPozicio; }
  // Moves the view, limited to 0 … HorzScrollMax; returns how far it moved.
  int64_t SetAblakPozicio(int64_t pos);
  // The time at view pixel poz, to the µs; the view pixel of a time with the view at ablakPoz.
  double PozToIdo(int64_t poz) const;
  int64_t IdoToPoz(double ido, int64_t ablakPoz) const;
  // The view position that puts anchorIdo at view pixel anchorPixel, within the scroll range.
  int64_t AblakIgazit(double anchorIdo, int64_t anchorPixel) const;

 private:
  int FMinRelIdo = -100, FMaxRelIdo = 500;
  int FXFelbIx = 3;
  double FXFelb = 1;
  int FViewWidth = 800;
  int64_t FMaxScrollRange = 2147483647;
  int64_t FAblakPozicio = 0;
};

}  // namespace tavlon
