/*
 * Keeps an owning, ordered list of curves whose FCollection points back here while the list holds
 * them. Every way a curve leaves (Delete, Extract, Clear, Arrange, the destructor) resets that
 * pointer, and Adopt refuses a curve that still has one. A curve's change reaches ItemChanged,
 * which passes it on only while no update is open. EndUpdate and Assign signal once with null.
 * Each list operation reports its slot work to CountSteps.
 */
#include "curves/ZirCurves.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "support/StepCounts.h"

namespace tavlon {

TZirCurves::TZirCurves() = default;

// The back-pointers are cleared before FItems destroys the curves, so a curve being destroyed
// finds FCollection null.
TZirCurves::~TZirCurves() {
  for (auto& c : FItems) c->FCollection = nullptr;
}

// limit is Count()−1 for an existing slot and Count() for an insertion point: with 3 curves,
// Insert accepts 0…3 and Extract accepts 0…2.
void TZirCurves::CheckIx(int Ix, int limit) const {
  if (Ix < 0 || Ix > limit)
    throw std::out_of_range("List index out of bounds (" + std::to_string(Ix) + ")");
}

int TZirCurves::IndexOf(const TZirCurve* curve) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].get() == curve) {
      // A hit counts the i+1 slots visited; a miss counts every slot.
      CountSteps(TStep::ListSlot, i + 1);
      return static_cast<int>(i);
    }
  }
  CountSteps(TStep::ListSlot, FItems.size());
  return -1;
}

TZirCurve& TZirCurves::Add() {
  return Adopt(std::make_unique<TZirCurve>());
}

TZirCurve& TZirCurves::Insert(int Ix) {
  return Adopt(std::make_unique<TZirCurve>(), Ix);
}

void TZirCurves::Delete(int Ix) {
  Extract(Ix).reset();
}

void TZirCurves::Clear() {
  for (auto& c : FItems) c->FCollection = nullptr;
  FItems.clear();
}

std::unique_ptr<TZirCurve> TZirCurves::Extract(int Ix) {
  CheckIx(Ix, Count() - 1);
  auto it = FItems.begin() + Ix;
  std::unique_ptr<TZirCurve> curve = std::move(*it);
  // Counts the slots erase shifts, plus the removed one: Extract(1) of 5 curves counts 4.
  CountSteps(TStep::ListSlot, FItems.size() - static_cast<size_t>(Ix));
  FItems.erase(it);
  curve->FCollection = nullptr;
  return curve;
}

TZirCurve& TZirCurves::Adopt(std::unique_ptr<TZirCurve> curve, int Ix) {
  if (!curve) throw std::invalid_argument("TZirCurves::Adopt: no curve");
  if (curve->FCollection != nullptr)
    throw std::invalid_argument("TZirCurves::Adopt: the curve belongs to a collection");
  // Any negative Ix appends.
  if (Ix < 0) Ix = Count();
  CheckIx(Ix, Count());
  curve->FCollection = this;
  TZirCurve& ref = *curve;
  // Counts the slots insert shifts, plus the new one: inserting at 1 into 4 curves counts 4.
  CountSteps(TStep::ListSlot, FItems.size() - static_cast<size_t>(Ix) + 1);
  FItems.insert(FItems.begin() + Ix, std::move(curve));
  return ref;
}

void TZirCurves::AdoptAll(TZirCurves& source) {
  // Adopting itself would move its own curves and then clear the list.
  if (&source == this) return;
  CountSteps(TStep::ListSlot, source.FItems.size());
  FItems.reserve(FItems.size() + source.FItems.size());
  for (auto& c : source.FItems) {
    c->FCollection = this;
    FItems.push_back(std::move(c));
  }
  source.FItems.clear();
}

void TZirCurves::Move(int FromIx, int ToIx) {
  CheckIx(FromIx, Count() - 1);
  CheckIx(ToIx, Count() - 1);
  auto first = FItems.begin();
  CountSteps(TStep::ListSlot, static_cast<uint64_t>(std::abs(FromIx - ToIx)) + 1);
  if (FromIx < ToIx) {
    // Rotates left by one: moving 1 to 3 in [A,B,C,D] gives [A,C,D,B].
    std::rotate(first + FromIx, first + FromIx + 1, first + ToIx + 1);
  } else if (FromIx > ToIx) {
    // Rotates right by one: moving 3 to 1 in [A,B,C,D] gives [A,D,B,C].
    std::rotate(first + ToIx, first + FromIx, first + FromIx + 1);
  }
}

void TZirCurves::Arrange(const std::vector<TZirCurve*>& order) {
  std::unordered_map<const TZirCurve*, size_t> at;
  at.reserve(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i) at.emplace(FItems[i].get(), i);
  std::vector<uint8_t> taken(FItems.size(), 0);
  for (const TZirCurve* c : order) {
    const auto it = at.find(c);
    // Every check runs before anything moves, so a bad order throws with the collection unchanged.
    if (it == at.end() || taken[it->second] != 0)
      throw std::invalid_argument("TZirCurves::Arrange: a curve not held, or listed twice");
    taken[it->second] = 1;
  }
  CountSteps(TStep::ListSlot, FItems.size() + order.size());
  std::vector<std::unique_ptr<TZirCurve>> arranged;
  arranged.reserve(order.size());
  for (const TZirCurve* c : order) arranged.push_back(std::move(FItems[at[c]]));
  // The slots still non-null hold the curves left out of order; they are freed by the assignment
  // below.
  for (auto& c : FItems)
    if (c) c->FCollection = nullptr;
  FItems = std::move(arranged);
}

void TZirCurves::Assign(const TZirCurves& source) {
  if (&source == this) return;
  BeginUpdate();
  // While the count is raised, the copied curves' changes are not passed on; on a throw the count
  // is restored without a signal.
  try {
    Clear();
    for (const auto& c : source.FItems) Add().Assign(*c);
  } catch (...) {
    --FUpdateCount;
    throw;
  }
  --FUpdateCount;
  FOnUpdate = source.FOnUpdate;
  if (FUpdateCount == 0) Update(nullptr);
}

void TZirCurves::EndUpdate() {
  // An unmatched EndUpdate keeps the count at 0 but still signals.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Update(nullptr);
}

void TZirCurves::Update(TZirCurve* Item) {
  if (FOnUpdate) FOnUpdate(Item);
}

void TZirCurves::ItemChanged(TZirCurve* item) {
  if (FUpdateCount == 0) Update(item);
}

}  // namespace tavlon
