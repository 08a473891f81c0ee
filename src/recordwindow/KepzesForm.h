// The "New Curve" dialog's model: the analog curves of the active record window, one or two
// sources, the operation, the constants A, B and C as typed, the preview, the automatic name
// and units, the checks of OK and the descriptor it builds. The Qt dialog binds it; it is
// created once, so the constants stay between uses.
#pragma once

#include <string>
#include <vector>

#include "records/StoredDescriptors.h"
#include "support/FormatSettings.h"

namespace tavlon {

class TMDIChild;
class TZirCurve;

enum class TKepzesMuvelet { Add, Subtract, Multiply, Divide };

class TKepzesForm {
 public:
  enum class TFocus { None, Name, A, B, C };

  // Fills the curve lists from the window and preselects the curves of the selected strip and
  // of the second strip chosen (two-curve mode when there is one). False when the dialog
  // closes at once: no window, or no analog curve in it.
  bool Open(const TMDIChild* window);

  // The analog curves of the window in collection order (what both lists show).
  const std::vector<const TZirCurve*>& Curves() const { return FCurves; }
  int Gorbe1() const { return FGorbe1; }
  int Gorbe2() const { return FGorbe2; }
  void SetGorbe1(int ix);
  void SetGorbe2(int ix);

  bool EgyGorbe() const { return FEgyGorbe; }
  // One-curve mode turns Subtract and Divide into Add; two-curve mode gives the second list
  // item 0 when it has no choice.
  void SetEgyGorbe(bool v);
  TKepzesMuvelet Muvelet() const { return FMuvelet; }
  void SetMuvelet(TKepzesMuvelet m);

  const std::string& A() const { return FA; }
  const std::string& B() const { return FB; }
  const std::string& C() const { return FC; }
  void SetA(const std::string& v);
  void SetB(const std::string& v);
  void SetC(const std::string& v);

  bool AutoName() const { return FAutoName; }
  void SetAutoName(bool v);
  const std::string& GorbeNev() const { return FNev; }
  const std::string& GorbeDim() const { return FDim; }
  // Typed names take effect only while the name is not set automatically.
  void SetGorbeNev(const std::string& v);
  void SetGorbeDim(const std::string& v);

  // The formula shown in " Sample ".
  std::string Preview() const;
  bool OkEnabled() const;
  // The checks of OK in their order; false with the error text and the field that takes the
  // focus. A name taken already also switches the automatic name off.
  bool Ok(std::string& error, TFocus& focus);
  // The descriptor of the dialog's choice (after a successful Ok).
  TKepzesLeiro KepzesLeiro() const;

  // Key filters: a constant takes digits, one sign and one decimal separator (refused when
  // the text has one already); a name or units take anything but the comma.
  static bool ConstantKeyAccepted(const std::string& text, char key) {
    return LocaleNumberKeyAccepted(text, key);
  }
  static bool NameKeyAccepted(char key) { return key != ','; }

  static constexpr size_t kMaxNev = 16;

 private:
  void Frissit();
  const TZirCurve* Curve(int ix) const;
  std::string Nev(int ix) const;

  const TMDIChild* FWindow = nullptr;
  std::vector<const TZirCurve*> FCurves;
  int FGorbe1 = -1, FGorbe2 = -1;
  bool FEgyGorbe = true;
  TKepzesMuvelet FMuvelet = TKepzesMuvelet::Add;
  std::string FA = "1", FB = "1", FC = "1";
  bool FAutoName = true;
  std::string FNev, FDim;
  double FAErt = 1, FBErt = 1, FCErt = 1;
};

}  // namespace tavlon
