#include "print/PageSetup.h"

#include <algorithm>
#include <optional>
#include <string>

#include "support/TextHelpers.h"

namespace tavlon {

namespace {

constexpr const char* kHorzKey = "HorizontalMargin";
constexpr const char* kVertKey = "VerticalMargin";
constexpr const char* kNamesKey = "PrintCurveNames";

int ReadMargin(TUserStore& store, const char* key, int def) {
  const std::optional<std::string> text = store.ReadString(key);
  int32_t value = 0;
  if (!text || !TryStrToInt(*text, value)) return def;
  return std::clamp<int>(value, kMarginMin, kMarginMax);
}

}  // namespace

void TSetPageForm::Load(TUserStore& store) {
  const TPageSetup defaults;
  FValues.HorzMargin = ReadMargin(store, kHorzKey, defaults.HorzMargin);
  FValues.VertMargin = ReadMargin(store, kVertKey, defaults.VertMargin);
  FValues.NevNyomtat = store.ReadBool(kNamesKey, defaults.NevNyomtat);
}

void TSetPageForm::Accept(const TPageSetup& values, TUserStore& store) {
  FValues = values;
  FValues.HorzMargin = std::clamp(FValues.HorzMargin, kMarginMin, kMarginMax);
  FValues.VertMargin = std::clamp(FValues.VertMargin, kMarginMin, kMarginMax);
  store.WriteString(kHorzKey, std::to_string(FValues.HorzMargin));
  store.WriteString(kVertKey, std::to_string(FValues.VertMargin));
  store.WriteBool(kNamesKey, FValues.NevNyomtat);
}

}  // namespace tavlon
