// The page setup of printing (TSetPageForm's values): the paper, the margins, whether the curve
// names are printed (on the first page or on every page) and which time range the pages cover. They
// live in the per-user store, read once at start-up and written on every OK of the Page Setup
// dialog and on every change of the print preview.
#pragma once

#include <string>
#include <string_view>

#include "shell/UserStore.h"

namespace tavlon {

inline constexpr int kMarginMin = 0;
inline constexpr int kMarginMax = 40;

// The time range the pages cover.
enum class TPrintRange {
  // The window's whole time range at the window's zoom, over as many pages as it takes.
  Whole,
  // Only the time span the window shows now, at the window's zoom.
  Visible,
  // The window's whole time range scaled to the width of one page.
  FitWidth,
};

inline constexpr TPrintRange kPrintRanges[] = {TPrintRange::Whole, TPrintRange::Visible,
                                               TPrintRange::FitWidth};

// The range's word in the store and on the command line: "whole", "visible", "fit-width".
const char* PrintRangeKey(TPrintRange range);
// The range of a word; false for any other text.
bool ParsePrintRange(std::string_view text, TPrintRange& range);
// The range's caption in English (translate with Tr).
const char* PrintRangeCaption(TPrintRange range);

// The paper the pages are printed on: the record's pages and the fault report.
enum class TPaperSize { A4, Letter };

inline constexpr TPaperSize kPaperSizes[] = {TPaperSize::A4, TPaperSize::Letter};

// The paper's word in the store: "A4", "Letter"; its caption is the same in every language.
const char* PaperSizeKey(TPaperSize paper);
// The paper of a word (letter case ignored); false for any other text.
bool ParsePaperSize(std::string_view text, TPaperSize& paper);

struct TPageSetup {
  int HorzMargin = 10;  // mm, left and right
  int VertMargin = 10;  // mm, top and bottom
  bool NevNyomtat = true;
  // The curve names on every horizontal page, not only on the first (with NevNyomtat).
  bool NamesEveryPage = false;
  TPrintRange Range = TPrintRange::Whole;
  TPaperSize Paper = TPaperSize::A4;
  bool operator==(const TPageSetup&) const = default;
};

class TSetPageForm {
 public:
  // Reads the values from the store; missing or unreadable ones keep the defaults (the paper
  // `paper`: the one the system's printer has), margins outside 0..40 mm are brought into it.
  void Load(TUserStore& store, TPaperSize paper = TPaperSize::A4);
  // What OK does after the dialog: takes the values and writes them to the store.
  void Accept(const TPageSetup& values, TUserStore& store);

  const TPageSetup& Values() const { return FValues; }
  int HorzMargin() const { return FValues.HorzMargin; }
  int VertMargin() const { return FValues.VertMargin; }
  bool NevNyomtat() const { return FValues.NevNyomtat; }
  bool NamesEveryPage() const { return FValues.NamesEveryPage; }
  TPrintRange Range() const { return FValues.Range; }
  TPaperSize Paper() const { return FValues.Paper; }

 private:
  TPageSetup FValues;
};

}  // namespace tavlon
