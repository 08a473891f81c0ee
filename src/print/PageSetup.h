// The page setup of printing (TSetPageForm's values): the margins and whether the curve names
// are printed. They live in the per-user store, read once at start-up and written on every OK
// of the Page Setup dialog.
#pragma once

#include "shell/UserStore.h"

namespace tavlon {

inline constexpr int kMarginMin = 0;
inline constexpr int kMarginMax = 40;

struct TPageSetup {
  int HorzMargin = 10;  // mm, left and right
  int VertMargin = 10;  // mm, top and bottom
  bool NevNyomtat = true;
  bool operator==(const TPageSetup&) const = default;
};

class TSetPageForm {
 public:
  // Reads the three values from the store; missing or unreadable ones keep the defaults,
  // margins outside 0..40 mm are brought into it.
  void Load(TUserStore& store);
  // What OK does after the dialog: takes the values and writes them to the store.
  void Accept(const TPageSetup& values, TUserStore& store);

  const TPageSetup& Values() const { return FValues; }
  int HorzMargin() const { return FValues.HorzMargin; }
  int VertMargin() const { return FValues.VertMargin; }
  bool NevNyomtat() const { return FValues.NevNyomtat; }

 private:
  TPageSetup FValues;
};

}  // namespace tavlon
