/*
 * Turns the print range and the paper into the words kept in the per-user store and back, and
 * moves TSetPageForm's values between that store and the form. Load reads each key and keeps a
 * default TPageSetup's value where a key is missing or its text does not parse. Accept clamps the
 * margins and writes every key. Both use the same key constants, so what Accept writes is what
 * Load reads.
 */
#include "print/PageSetup.h"

#include <algorithm>
#include <optional>
#include <string>

#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

constexpr const char* kHorzKey = "HorizontalMargin";
constexpr const char* kVertKey = "VerticalMargin";
constexpr const char* kNamesKey = "PrintCurveNames";
constexpr const char* kNamesEveryPageKey = "PrintNamesEveryPage";
constexpr const char* kRangeKey = "PrintRange";
constexpr const char* kPaperKey = "PaperSize";

// Missing or non-numeric text gives def unchanged; a number read is pulled into
// kMarginMin..kMarginMax, so 55 becomes 40 and -3 becomes 0.
int ReadMargin(TUserStore& store, const char* key, int def) {
  const std::optional<std::string> text = store.ReadString(key);
  int32_t value = 0;
  if (!text || !TryStrToInt(*text, value)) return def;
  return std::clamp<int>(value, kMarginMin, kMarginMax);
}

}  // namespace

// Whole, and any value outside the listed cases, falls through to "whole".
const char* PrintRangeKey(TPrintRange range) {
  switch (range) {
    case TPrintRange::Visible:
      return "visible";
    case TPrintRange::FitWidth:
      return "fit-width";
    case TPrintRange::Whole:
      break;
  }
  return "whole";
}

// The match is exact and case-sensitive; with no match `range` is left as it was, which Load
// relies on to keep its fallback.
bool ParsePrintRange(std::string_view text, TPrintRange& range) {
  for (const TPrintRange r : kPrintRanges) {
    if (text == PrintRangeKey(r)) {
      range = r;
      return true;
    }
  }
  return false;
}

const char* PrintRangeCaption(TPrintRange range) {
  switch (range) {
    case TPrintRange::Visible:
      return N_("Visible range");
    case TPrintRange::FitWidth:
      return N_("Fit to one page width");
    case TPrintRange::Whole:
      break;
  }
  return N_("Whole window range");
}

// Every value other than Letter is written as "A4".
const char* PaperSizeKey(TPaperSize paper) {
  return paper == TPaperSize::Letter ? "Letter" : "A4";
}

bool ParsePaperSize(std::string_view text, TPaperSize& paper) {
  for (const TPaperSize p : kPaperSizes) {
    if (SameTextAscii(text, PaperSizeKey(p))) {
      paper = p;
      return true;
    }
  }
  return false;
}

// Range and Paper get their fallback before parsing, so a failed parse leaves the fallback in
// place; the paper's fallback is the caller's `paper`, not the default A4.
void TSetPageForm::Load(TUserStore& store, TPaperSize paper) {
  const TPageSetup defaults;
  FValues.HorzMargin = ReadMargin(store, kHorzKey, defaults.HorzMargin);
  FValues.VertMargin = ReadMargin(store, kVertKey, defaults.VertMargin);
  FValues.NevNyomtat = store.ReadBool(kNamesKey, defaults.NevNyomtat);
  FValues.NamesEveryPage = store.ReadBool(kNamesEveryPageKey, defaults.NamesEveryPage);
  const std::optional<std::string> range = store.ReadString(kRangeKey);
  FValues.Range = defaults.Range;
  if (range) ParsePrintRange(*range, FValues.Range);
  const std::optional<std::string> stored = store.ReadString(kPaperKey);
  FValues.Paper = paper;
  if (stored) ParsePaperSize(*stored, FValues.Paper);
}

void TSetPageForm::Accept(const TPageSetup& values, TUserStore& store) {
  FValues = values;
  // Clamped before being both kept and written, so the form and the store hold the same margins.
  FValues.HorzMargin = std::clamp(FValues.HorzMargin, kMarginMin, kMarginMax);
  FValues.VertMargin = std::clamp(FValues.VertMargin, kMarginMin, kMarginMax);
  store.WriteString(kHorzKey, std::to_string(FValues.HorzMargin));
  store.WriteString(kVertKey, std::to_string(FValues.VertMargin));
  store.WriteBool(kNamesKey, FValues.NevNyomtat);
  store.WriteBool(kNamesEveryPageKey, FValues.NamesEveryPage);
  store.WriteString(kRangeKey, PrintRangeKey(FValues.Range));
  store.WriteString(kPaperKey, PaperSizeKey(FValues.Paper));
}

}  // namespace tavlon
