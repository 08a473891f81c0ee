/*
 * Holds the program's settings in three layers: the settings file, the current values in the
 * F-members that the rest of the program reads, and FControls, which the dialog edits.
 * ReadSettings fills both the values and the controls from one parsed copy of the file, and falls
 * back to defaults for anything unknown. Ok checks the records folder, then copies the controls
 * into the values, writes them and tells the host what changed. Cancel and ReTranslate only
 * re-read, so edits in FControls are lost without Ok. A null host is replaced by FNoHost, whose
 * calls do nothing.
 */
#include "shell/OptionsDlg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/FormatSettings.h"
#include "support/KxIniFile.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

constexpr const char* kDefSettings = "DefSettings";
constexpr const char* kFile = "File";
constexpr const char* kFaultRecordPath = "FaultRecordPath";
constexpr const char* kOthers = "Others";
constexpr const char* kFormatCopy = "FormatCopy";
constexpr const char* kLegacyCodePageKey = "LegacyCodePage";

// An empty path is rejected before the file system is asked, and a file system error counts as no
// folder.
bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// "0.##" with the locale's decimal separator.
std::string ZoomText(double value) {
  // For example, 0.25 gives "0.25", 0.1 gives "0.10" and then "0.1", and 1 gives "1.00", "1." and
  // then "1". "%.2f" always prints a '.', so the trimming stops there.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), '.', FormatSettings().DecimalSeparator);
  return s;
}

// The stored horizontal zoom: written with the locale's decimal separator, so a file written
// under another locale holds the other one. Either reads.
bool ParseZoom(std::string_view text, double& value) {
  std::string s(TrimView(text));
  // For example, "0,5" and "0.5" both read as 0.5, so a value Ok wrote under either separator
  // reads back.
  std::replace(s.begin(), s.end(), ',', '.');
  return TryPontStrToFloat(s, value);
}

// A missing key yields the default name text, which is parsed the same way; text that does not
// parse gives def.
TColor ReadColor(const TIniIndex& ini, const char* key, const char* defName, TColor def) {
  TColor c = def;
  return TryStringToColor(ini.ReadString(kDefSettings, key, defName), c) ? c : def;
}

}  // namespace

TOptionsDlg::TOptionsDlg(TKxIniFile* iniFile, std::string dataFolder, TOptionsHost* host)
    : FIniFile(iniFile), FDataFolder(std::move(dataFolder)), FHost(host ? host : &FNoHost) {
  // The records folder stays the data folder until ReadSettings finds a valid entry, and it always
  // does when there is no settings file.
  FZavPath = FDataFolder;
  FControls.ZavPath = FDataFolder;
  ReadSettings();
}

std::vector<std::string> TOptionsDlg::AnalogZoomTexts() {
  std::vector<std::string> texts;
  for (int32_t v : kAnalogZooms) {
    char buf[32];
    // "%3d " pads to three places: 15 gives " 15 %" and 300 gives "300 %".
    std::snprintf(buf, sizeof buf, "%3d ", v);
    texts.push_back(std::string(buf) + "%");
  }
  return texts;
}

std::vector<std::string> TOptionsDlg::XZoomTexts() {
  std::vector<std::string> texts;
  for (double v : kXZooms) texts.push_back(ZoomText(v));
  return texts;
}

int TOptionsDlg::DefXFelbIx() const {
  // -1 (no selection) gives default position 3, which holds the 1 of kXZooms.
  return FControls.XZoomIndex >= 0 ? FControls.XZoomIndex : kDefXZoomIndex;
}

std::vector<std::string> TOptionsDlg::LegacyCodePageTexts() {
  return {Tr("Central European (Windows-1250)"), Tr("Cyrillic (Windows-1251)"),
          Tr("Western European (Windows-1252)"), Tr("Chinese (GB18030)")};
}

void TOptionsDlg::ReadSettings() {
  if (!FIniFile) return;
  // One reading of the file for every key: a large settings file costs its reading once.
  const TIniIndex ini(FIniFile->FileName());

  FDefAnalogColor = ReadColor(ini, "DefAnalogColor", "clBlue", clBlue);
  FDefDigitColor = ReadColor(ini, "DefDigitColor", "clRed", clRed);
  FDefCalcColor = ReadColor(ini, "DefCalcColor", "clGreen", clGreen);
  FDefBackColor = ReadColor(ini, "BackColor", "clWhite", clWhite);
  // This is remembered so that Ok tells the host only when the background colour really changes.
  FOldHatterSzin = FDefBackColor;

  const int32_t high = ini.ReadInteger(kDefSettings, "DefAnalogHigh", 100);
  FControls.AnalogZoomIndex = kDefAnalogZoomIndex;
  FDefAnalogHigh = 100;
  // Only a height listed in kAnalogZooms is taken: 120 leaves position 4 and a height of 100.
  for (size_t i = 0; i < kAnalogZooms.size(); ++i) {
    if (kAnalogZooms[i] == high) {
      FControls.AnalogZoomIndex = static_cast<int>(i);
      FDefAnalogHigh = high;
      break;
    }
  }

  // A value that is no number keeps the default and the reading goes on.
  double x = 1;
  FControls.XZoomIndex = kDefXZoomIndex;
  FDefXFelb = 1;
  // 1 needs no search, because position 3 already holds it. A value not in kXZooms, such as 3,
  // keeps position 3 and 1.
  if (ParseZoom(ini.ReadString(kDefSettings, "DefXPixelPerMs", "1"), x) && x != 1) {
    for (size_t i = 0; i < kXZooms.size(); ++i) {
      if (kXZooms[i] == x) {
        FControls.XZoomIndex = static_cast<int>(i);
        FDefXFelb = x;
        break;
      }
    }
  }

  // The file system tells letter case apart, so the path is compared as it is written.
  std::string path = ini.ReadString(kFile, kFaultRecordPath, FDataFolder);
  // The data folder itself is accepted without a check. Any other missing folder is reported and
  // replaced by the data folder.
  if (path != FDataFolder && !DirectoryExists(path)) {
    FHost->ShowSettingsError(
        FIniFile->FileName() + "\n" +
        FormatMessageText(Tr("[%s]%s entry is invalid."), {kFile, kFaultRecordPath}) + "\n\n" +
        FormatMessageText(Tr("%s path does not exist."), {path}));
    path = FDataFolder;
  }
  FZavPath = path;

  FHideNotChanged = ini.ReadBool(kOthers, "HideNotChanged", false);
  FFileNameInCaption = ini.ReadBool(kOthers, "FileNameInCaption", false);
  FVisibleGrid = ini.ReadBool(kOthers, "VisibleGrid", true);
  FFolytOsszeFuz = ini.ReadBool(kOthers, "LinkPersistent", true);
  FRevision1999 = ini.ReadBool(kOthers, "ExportToNewComtrade", true);
  TCodePage cp = TCodePage::Windows1250;
  // An unknown name, or a code page outside kLegacyCodePages, falls back to windows-1250.
  if (!CodePageFromName(ini.ReadString(kOthers, kLegacyCodePageKey, "windows-1250"), cp) ||
      std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), cp) ==
          std::end(kLegacyCodePages))
    cp = TCodePage::Windows1250;
  FLegacyCodePage = cp;
  // This runs on every read, so Cancel and ReTranslate also put the stored code page back in
  // force.
  SetLegacyCodePage(cp);

  FControls.ZavPath = FZavPath;
  FControls.FileNameInCaption = FFileNameInCaption;
  FControls.HideNotChanged = FHideNotChanged;
  FControls.VisibleGrid = FVisibleGrid;
  FControls.FolytOsszefuz = FFolytOsszeFuz;
  FControls.Revision1999 = FRevision1999;
  FControls.MeasuredFrequency = ini.ReadBool(kOthers, "MeasuredFrequency", true);
  FControls.AnalyseOnOpen = ini.ReadBool(kOthers, "AnalyseOnOpen", false);
  FControls.LegacyCodePageIndex = static_cast<int>(
      std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), FLegacyCodePage) -
      std::begin(kLegacyCodePages));
  FControls.FCDim = ini.ReadBool(kFormatCopy, "Unit", false);
  FControls.FCSzin = ini.ReadBool(kFormatCopy, "Color", true);
  FControls.FCNagyitas = ini.ReadBool(kFormatCopy, "Size", true);
  FControls.FCMin = ini.ReadBool(kFormatCopy, "Minimum", true);
  FControls.FCMax = ini.ReadBool(kFormatCopy, "Maximum", true);
}

bool TOptionsDlg::Ok() {
  // Without a settings file, OK does nothing at all, not even applying the controls.
  if (!FIniFile) return true;

  if (!DirectoryExists(FControls.ZavPath)) {
    FHost->ShowFoldersPage();
    FHost->ShowSettingsError(Tr("Disturbance records:") + "\n" +
                             FormatMessageText(Tr("%s path does not exist."), {FControls.ZavPath}));
    // The field returns to the last accepted folder. Nothing has been written at this point.
    FControls.ZavPath = FZavPath;
    return false;
  }
  FZavPath = FControls.ZavPath;
  // A settings file that is missing (deleted meanwhile, or its folder could not be made at
  // start-up) is created by the first write rather than the changes being dropped; a write
  // that fails raises "Unable to write to %s".
  if (!FileExists(FIniFile->FileName())) {
    // A failure is held in ec and ignored here.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FIniFile->FileName()).parent_path(),
                                        ec);
  }
  FIniFile->WriteString(kDefSettings, "DefAnalogColor", ColorToString(FDefAnalogColor));
  FIniFile->WriteString(kDefSettings, "DefDigitColor", ColorToString(FDefDigitColor));
  FIniFile->WriteString(kDefSettings, "DefCalcColor", ColorToString(FDefCalcColor));
  FIniFile->WriteString(kDefSettings, "BackColor", ColorToString(FDefBackColor));

  if (FDefBackColor != FOldHatterSzin) {
    FOldHatterSzin = FDefBackColor;
    FHost->BackColorChanged(FDefBackColor);
  }

  const int a = FControls.AnalogZoomIndex;
  // A position of -1 (no selection) leaves the height and its key as they were.
  if (a >= 0 && a < static_cast<int>(kAnalogZooms.size())) {
    FDefAnalogHigh = kAnalogZooms[static_cast<size_t>(a)];
    FIniFile->WriteInteger(kDefSettings, "DefAnalogHigh", FDefAnalogHigh);
  }
  const int x = FControls.XZoomIndex;
  if (x >= 0 && x < static_cast<int>(kXZooms.size())) {
    // This is stored as the list text with the locale's separator, for example "0,5", which is why
    // ParseZoom accepts either separator.
    const std::string text = XZoomTexts()[static_cast<size_t>(x)];
    FDefXFelb = kXZooms[static_cast<size_t>(x)];
    FIniFile->WriteString(kDefSettings, "DefXPixelPerMs", text);
  }

  FIniFile->WriteString(kFile, kFaultRecordPath, FZavPath);
  const int cpIx = FControls.LegacyCodePageIndex;
  if (cpIx >= 0 && cpIx < static_cast<int>(std::size(kLegacyCodePages))) {
    FLegacyCodePage = kLegacyCodePages[cpIx];
    SetLegacyCodePage(FLegacyCodePage);
    FIniFile->WriteString(kOthers, kLegacyCodePageKey, CodePageName(FLegacyCodePage));
  }

  // These go through the setters, which write their own keys; the first three of them also call
  // the host.
  SetFileNameInCaption(FControls.FileNameInCaption);
  SetVisibleGrid(FControls.VisibleGrid);
  SetHideNotChanged(FControls.HideNotChanged);
  SetRevision1999(FControls.Revision1999);
  SetFolytOsszefuz(FControls.FolytOsszefuz);
  // These two settings live only in FControls, and their getters read them from there.
  FIniFile->WriteBool(kOthers, "MeasuredFrequency", FControls.MeasuredFrequency);
  FIniFile->WriteBool(kOthers, "AnalyseOnOpen", FControls.AnalyseOnOpen);

  FIniFile->WriteBool(kFormatCopy, "Unit", FControls.FCDim);
  FIniFile->WriteBool(kFormatCopy, "Color", FControls.FCSzin);
  FIniFile->WriteBool(kFormatCopy, "Size", FControls.FCNagyitas);
  FIniFile->WriteBool(kFormatCopy, "Maximum", FControls.FCMax);
  FIniFile->WriteBool(kFormatCopy, "Minimum", FControls.FCMin);
  return true;
}

void TOptionsDlg::SetHideNotChanged(bool value) {
  // It writes and notifies even when the value is unchanged, and the host is called even without a
  // settings file.
  FHideNotChanged = value;
  if (FIniFile) FIniFile->WriteBool(kOthers, "HideNotChanged", value);
  FHost->ConstantGraphsHide();
}

void TOptionsDlg::SetFileNameInCaption(bool value) {
  FFileNameInCaption = value;
  if (FIniFile) FIniFile->WriteBool(kOthers, "FileNameInCaption", value);
  FHost->RefreshCaptions();
}

void TOptionsDlg::SetVisibleGrid(bool value) {
  FVisibleGrid = value;
  if (FIniFile) FIniFile->WriteBool(kOthers, "VisibleGrid", value);
  FHost->RefreshGraphs();
}

// Unlike the three setters above, this one and SetRevision1999 only store and write, with no host
// call.
void TOptionsDlg::SetFolytOsszefuz(bool value) {
  FFolytOsszeFuz = value;
  if (FIniFile) FIniFile->WriteBool(kOthers, "LinkPersistent", value);
}

void TOptionsDlg::SetRevision1999(bool value) {
  FRevision1999 = value;
  if (FIniFile) FIniFile->WriteBool(kOthers, "ExportToNewComtrade", value);
}

TChannelDefaults ChannelDefaultsFromSettings(const TOptionsDlg& options) {
  TChannelDefaults d;
  d.AnalogHeight = options.DefAnalogHigh();
  d.AnalogColor = options.DefAnalogColor();
  d.DigitalColor = options.DefDigitColor();
  // DefXFelbIx turns no selection (-1) into the default position.
  d.ZoomIndex = options.DefXFelbIx();
  return d;
}

}  // namespace tavlon
