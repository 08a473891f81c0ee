/*
 * Parses a line frequency text and derives one period in milliseconds.
 */
#include "records/LineFrek.h"

#include "support/TextHelpers.h"

namespace tavlon {

TLineFrek::TLineFrek() {
  SetLineFrekStr("50");
}

void TLineFrek::SetLineFrekStr(const std::string& text) {
  const std::string trimmed = Trim(text);
  double value = 50.0;
  // Text that does not parse counts as 50 Hz.
  if (!TryPontStrToFloat(trimmed, value)) value = 50.0;
  if (value > 0.1 && value < 100000.0) {
    FLineFrekStr = trimmed;
    FLineFrek = value;
  }
  // For example, 50 Hz gives 1000 / 50 = 20 ms.
  FEgyPeriodus = 1000.0 / FLineFrek;
}

}  // namespace tavlon
