// The settings of the program (the "Settings" dialog's model): the current values that the
// rest of the program reads, the state of the dialog's controls, and the reading and writing
// of the settings file. The dialog itself only binds Controls() and calls Ok() or Cancel().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/ChannelDefaults.h"
#include "shell/ColorText.h"
#include "support/TextDecoding.h"

namespace tavlon {

class TKxIniFile;

// What the settings ask of the open record windows and of the dialog's view.
class TOptionsHost {
 public:
  virtual ~TOptionsHost() = default;
  // The error box centred on the screen.
  virtual void ShowSettingsError(const std::string& message) { (void)message; }
  // OK refused: the "Folders" page is shown and the records folder field, selected, takes
  // the focus.
  virtual void ShowFoldersPage() {}
  // The curve area of every record window takes the colour.
  virtual void BackColorChanged(TColor color) { (void)color; }
  virtual void RefreshCaptions() {}
  virtual void RefreshGraphs() {}
  // Every record window hides its constant digital strips again and redraws its curves.
  virtual void ConstantGraphsHide() {}
};

// The state of the dialog's controls. The "Format copy" check boxes are the settings
// themselves: FCDim() and the others read them directly.
struct TOptionsControls {
  int AnalogZoomIndex = 4;  // position in AnalogZoomTexts(), -1 for no selection
  int XZoomIndex = 3;       // position in XZoomTexts(), -1 for no selection
  std::string ZavPath;      // the records folder field
  // "Miscellaneous"
  bool FileNameInCaption = false;
  bool HideNotChanged = false;
  bool VisibleGrid = true;
  bool FolytOsszefuz = true;
  bool Revision1999 = true;
  // Cycle-based measurements at the frequency the signals have when the record states
  // another; the fault analysis when a record opens.
  bool MeasuredFrequency = true;
  bool AnalyseOnOpen = false;
  // "Folders": the code page of record texts that are not UTF-8 and not recognised, a
  // position in kLegacyCodePages.
  int LegacyCodePageIndex = 0;
  // "Format copy"
  bool FCDim = false;
  bool FCSzin = true;
  bool FCNagyitas = true;
  bool FCMax = true;
  bool FCMin = true;
};

class TOptionsDlg {
 public:
  static constexpr std::array<int32_t, 8> kAnalogZooms = {15, 30, 50, 75, 100, 150, 200, 300};
  static constexpr std::array<double, 10> kXZooms = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50, 100};
  static constexpr int kDefAnalogZoomIndex = 4;
  static constexpr int kDefXZoomIndex = 3;

  // iniFile belongs to the main window and outlives this object; without it nothing is read
  // or written. dataFolder ends with "/". Reads the settings at once.
  TOptionsDlg(TKxIniFile* iniFile, std::string dataFolder, TOptionsHost* host = nullptr);

  // The entries of the two zoom lists as the dialog shows them: " 15 %" ... "300 %", and
  // "0.1" ... "100" with the locale's decimal separator.
  static std::vector<std::string> AnalogZoomTexts();
  static std::vector<std::string> XZoomTexts();

  // Reads every setting from the file and sets the controls from them.
  void ReadSettings();
  // OK: checks the records folder and writes everything, creating the settings file when it
  // is missing. False when the records folder does not exist (the error is shown and nothing
  // is written): the dialog stays open. A refused write raises EIniFileExceptionW and skips
  // the writes after it; the dialog then closes.
  bool Ok();
  // Closed without OK: the settings are read again, dropping the dialog's changes.
  void Cancel() { ReadSettings(); }
  // After a language switch: the lists are refilled and the settings read again.
  void ReTranslate() { ReadSettings(); }

  TOptionsControls& Controls() { return FControls; }
  const TOptionsControls& Controls() const { return FControls; }

  TColor DefAnalogColor() const { return FDefAnalogColor; }
  TColor DefDigitColor() const { return FDefDigitColor; }
  TColor DefCalcColor() const { return FDefCalcColor; }
  TColor DefBackColor() const { return FDefBackColor; }
  // The colour dialog's choice; written to the file at OK.
  void SetDefAnalogColor(TColor c) { FDefAnalogColor = c; }
  void SetDefDigitColor(TColor c) { FDefDigitColor = c; }
  void SetDefCalcColor(TColor c) { FDefCalcColor = c; }
  void SetDefBackColor(TColor c) { FDefBackColor = c; }

  int32_t DefAnalogHigh() const { return FDefAnalogHigh; }
  double DefXFelb() const { return FDefXFelb; }
  int DefXFelbIx() const;
  const std::string& ZavPath() const { return FZavPath; }
  const std::string& DataFolder() const { return FDataFolder; }

  bool HideNotChanged() const { return FHideNotChanged; }
  bool FileNameInCaption() const { return FFileNameInCaption; }
  bool VisibleGrid() const { return FVisibleGrid; }
  bool FolytOsszefuz() const { return FFolytOsszeFuz; }
  bool MeasuredFrequency() const { return FControls.MeasuredFrequency; }
  bool AnalyseOnOpen() const { return FControls.AnalyseOnOpen; }
  bool Revision1999() const { return FRevision1999; }
  // The fallback code page of record texts; reading the settings makes it the program's.
  TCodePage LegacyCodePage() const { return FLegacyCodePage; }
  // The entries of the code page list as the dialog shows them.
  static std::vector<std::string> LegacyCodePageTexts();
  // Each setter stores the value, writes its key and refreshes the record windows, even when
  // the value did not change.
  void SetHideNotChanged(bool value);
  void SetFileNameInCaption(bool value);
  void SetVisibleGrid(bool value);
  void SetFolytOsszefuz(bool value);
  void SetRevision1999(bool value);

  bool FCDim() const { return FControls.FCDim; }
  bool FCSzin() const { return FControls.FCSzin; }
  bool FCNagyitas() const { return FControls.FCNagyitas; }
  bool FCMax() const { return FControls.FCMax; }
  bool FCMin() const { return FControls.FCMin; }

 private:
  TKxIniFile* FIniFile;
  std::string FDataFolder;
  TOptionsHost* FHost;
  TOptionsHost FNoHost;
  TOptionsControls FControls;

  TColor FDefAnalogColor = clBlue;
  TColor FDefDigitColor = clRed;
  TColor FDefCalcColor = clGreen;
  TColor FDefBackColor = clWhite;
  TColor FOldHatterSzin = clWhite;
  int32_t FDefAnalogHigh = 100;
  double FDefXFelb = 1;
  std::string FZavPath;
  bool FHideNotChanged = false;
  bool FFileNameInCaption = false;
  bool FVisibleGrid = true;
  bool FFolytOsszeFuz = true;
  bool FRevision1999 = true;
  TCodePage FLegacyCodePage = TCodePage::Windows1250;
};

// The channel defaults a record takes from the settings.
TChannelDefaults ChannelDefaultsFromSettings(const TOptionsDlg& options);

}  // namespace tavlon
