// The curves of one record window (or of the curve clipboard): an owning, ordered collection
// that passes each curve's change notification on to one hook.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "curves/ZirCurve.h"

namespace tavlon {

class TZirCurves {
 public:
  // Called with the changed curve, or with null after a change of the whole collection.
  using TUpdateEvent = std::function<void(TZirCurve*)>;

  TZirCurves();
  ~TZirCurves();
  TZirCurves(const TZirCurves&) = delete;
  TZirCurves& operator=(const TZirCurves&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Unchecked beyond an assertion, as the loops over Count() need.
  TZirCurve& Items(int Ix) const {
    assert(Ix >= 0 && Ix < Count());
    return *FItems[static_cast<size_t>(Ix)];
  }
  int IndexOf(const TZirCurve* curve) const;

  // A new default curve at the end or at Ix (0 … Count).
  TZirCurve& Add();
  TZirCurve& Insert(int Ix);
  // Frees the curve at Ix.
  void Delete(int Ix);
  void Clear();
  // Takes a curve out without freeing it, so that it can move to another collection.
  std::unique_ptr<TZirCurve> Extract(int Ix);
  // Takes over a curve (from Extract or made free); Ix −1 appends.
  TZirCurve& Adopt(std::unique_ptr<TZirCurve> curve, int Ix = -1);
  // Takes over every curve of source, in its order, at the end; source is left empty. One
  // step for the whole collection, whatever its size.
  void AdoptAll(TZirCurves& source);
  // Moves the curve at FromIx to ToIx.
  void Move(int FromIx, int ToIx);
  // Keeps the curves of `order`, in that order, and frees every other: one step for a new
  // arrangement of the whole collection, whatever its size. Throws std::invalid_argument, and
  // changes nothing, when a curve of `order` is not in the collection or is listed twice.
  void Arrange(const std::vector<TZirCurve*>& order);

  // Copies every curve of the source, takes over its hook, then signals one change.
  void Assign(const TZirCurves& source);

  // While updating, curve changes are not passed on; EndUpdate signals one change.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void SetOnUpdate(TUpdateEvent onUpdate) { FOnUpdate = std::move(onUpdate); }
  void Update(TZirCurve* Item);

 private:
  friend class TZirCurve;
  void ItemChanged(TZirCurve* item);
  void CheckIx(int Ix, int limit) const;

  std::vector<std::unique_ptr<TZirCurve>> FItems;
  TUpdateEvent FOnUpdate;
  int FUpdateCount = 0;
};

}  // namespace tavlon
