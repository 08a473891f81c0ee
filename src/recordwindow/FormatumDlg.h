// The "Format Curve" dialog's model: name, units, colour, vertical zoom and scale of the
// selected strips of a record window (each strip by its first curve). A field that "applies"
// is written to every selected curve on OK; a field that does not leaves each curve's own
// value. The Qt dialog binds it and forwards focus changes, typing and Enter.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "recordwindow/Canvas.h"
#include "support/FormatSettings.h"

namespace tavlon {

class TMDIChild;
class TZirCurve;
class TZirGraph;

class TFormatumDlg {
 public:
  enum TMezo { mNev, mDim, mMax, mMin, mNagyitas, mSzin, mSzimmetrikus, mMezoDb };

  // The zoom list, in percent.
  static constexpr std::array<int, 8> kNagyitasok = {15, 30, 50, 75, 100, 150, 200, 300};
  // "%3d %" of a zoom.
  static std::string NagyitasSzoveg(int percent);

  // Opens for the visible selected strips of the window; false when there is none.
  bool Open(TMDIChild* window);

  const std::string& Text(TMezo m) const { return FText[m]; }
  bool Applies(TMezo m) const { return FErv[m]; }
  bool Enabled(TMezo m) const { return FEnabled[m]; }
  // The index of the chosen zoom in kNagyitasok, -1 without a choice.
  int NagyitasIx() const { return FNagyitasIx; }
  // The swatch: the colour, or none (the frame's background) when the curves differ.
  TCanvasColor Szin() const { return FSzin; }
  bool SzinLathato() const { return FSzinLathato; }
  // Where the focus goes at opening.
  TMezo KezdoFokusz() const;
  int StripCount() const { return static_cast<int>(FStrips.size()); }

  // Entering an empty text field fills it with the reference value without making it apply;
  // entering the zoom list without a choice selects the reference zoom.
  void Enter(TMezo m);
  // Leaving a field that does not apply empties it; a scale field that applies is read, and
  // emptied (no longer applying) when it does not read as a number.
  void Leave(TMezo m);
  // Typing makes a field apply.
  void Typed(TMezo m, const std::string& text);
  // Enter in a field. False with an error text when the typed scale is refused.
  bool EnterKey(TMezo m, std::string& error);
  void ChooseNagyitas(int ix);
  // The colour dialog starts here; a confirmed colour applies.
  TCanvasColor SzinKezdo() const;
  void ChooseSzin(TCanvasColor c);
  // "Symmetrical": with a maximum above 0 that applies, the minimum becomes its negative.
  void Szimmetrikus();

  // OK: the checks, then the fields that apply written to the strips. False with the error
  // and the field to focus; nothing is written then.
  bool Ok(std::string& error, TMezo& focus);

  // Key filters: names and units refuse the comma; scales take digits, one sign and one
  // decimal separator.
  static bool TextKeyAccepted(char key) { return key != ','; }
  static bool ScaleKeyAccepted(const std::string& text, char key) {
    return LocaleNumberKeyAccepted(text, key);
  }
  static constexpr size_t kNevMax = 48;
  static constexpr size_t kDimMax = 12;

 private:
  std::string RefText(TMezo m) const;
  bool ScaleOk(TMezo m, double v, std::string& error) const;

  TMDIChild* FWindow = nullptr;
  std::vector<TZirGraph*> FStrips;  // the visible selected strips
  const TZirCurve* FRef = nullptr;
  std::array<std::string, mMezoDb> FText;
  std::array<bool, mMezoDb> FErv{};
  std::array<bool, mMezoDb> FEnabled{};
  double FSkalaMin = 0, FSkalaMax = 0;
  int FNagyitasIx = -1;
  TCanvasColor FSzin = 0;
  bool FSzinLathato = true;
};

}  // namespace tavlon
