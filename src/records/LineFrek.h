// The line frequency of a record, as written and as a value, with the length of one period.
#pragma once

#include <string>

namespace tavlon {

class TLineFrek {
 public:
  TLineFrek();
  const std::string& LineFrekStr() const { return FLineFrekStr; }
  // Takes a new text; values outside 0.1..100000 Hz leave the old text and value in place.
  void SetLineFrekStr(const std::string& text);
  double LineFrek() const { return FLineFrek; }
  double EgyPeriodus() const { return FEgyPeriodus; }

 private:
  std::string FLineFrekStr;
  double FEgyPeriodus = 20.0;
  double FLineFrek = 50.0;
};

}  // namespace tavlon
