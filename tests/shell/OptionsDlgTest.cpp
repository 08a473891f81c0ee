/*
 * Checks TOptionsDlg. It reads every setting from a TKxIniFile, presents the values through
 * Controls, writes them back on Ok, and reports to a TOptionsHost. TRecordingHost records each
 * host call as a string in call order, so the tests can compare the exact refresh sequence and the
 * error texts. The fixture creates a data folder with a settings path in a temporary directory,
 * and restores the global FormatSettings afterwards because some tests change the decimal
 * separator.
 */
#include "shell/OptionsDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempDir.h"
#include "support/FileNames.h"
#include "support/FormatSettings.h"
#include "support/KxIniFile.h"
#include "support/StepCounts.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

struct TRecordingHost : TOptionsHost {
  std::vector<std::string> Calls;
  std::vector<std::string> Errors;
  // Errors are kept apart from the other calls so tests can count the reported problems on their
  // own.
  void ShowSettingsError(const std::string& message) override { Errors.push_back(message); }
  void ShowFoldersPage() override { Calls.push_back("folders"); }
  void BackColorChanged(TColor color) override { Calls.push_back("back " + ColorToString(color)); }
  void RefreshCaptions() override { Calls.push_back("captions"); }
  void RefreshGraphs() override { Calls.push_back("graphs"); }
  void ConstantGraphsHide() override { Calls.push_back("hide"); }
};

class OptionsTest : public ::testing::Test {
 protected:
  // data_ ends in a slash; the records folder falls back to exactly this string, and the tests
  // compare against it.
  OptionsTest() : data_(dir_.path() + "/data/"), iniPath_(data_ + "Tavlon.ini") {
    std::filesystem::create_directories(data_);
  }
  // FormatSettings is global, so a separator changed by one test would otherwise leak into the
  // next.
  void TearDown() override { FormatSettings() = savedFormat_; }

  // A settings file written by hand (UTF-8), as an older version or a user left it.
  void WriteIni(const std::string& text) { dir_.Write("data/Tavlon.ini", text); }
  // Reads the raw bytes, so a test can check that the file was left exactly as it was.
  std::string ReadIni() {
    std::string bytes;
    ReadWholeFile(iniPath_, bytes);
    return bytes;
  }

  TempDir dir_;
  std::string data_;
  std::string iniPath_;
  TRecordingHost host_;
  TFormatSettings savedFormat_ = FormatSettings();
};

}  // namespace

// Without a file the defaults apply: a strip height of 100 at zoom list index 4, and 1.0 pixel per
// ms at index 3. The channel defaults derived from these equal a default TChannelDefaults.
TEST_F(OptionsTest, MissingSettingsFileGivesTheDefaults) {
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  EXPECT_EQ(options.DefAnalogColor(), clBlue);
  EXPECT_EQ(options.DefDigitColor(), clRed);
  EXPECT_EQ(options.DefCalcColor(), clGreen);
  EXPECT_EQ(options.DefBackColor(), clWhite);
  EXPECT_EQ(options.DefAnalogHigh(), 100);
  EXPECT_EQ(options.Controls().AnalogZoomIndex, 4);
  EXPECT_EQ(options.DefXFelb(), 1.0);
  EXPECT_EQ(options.DefXFelbIx(), 3);
  EXPECT_EQ(options.ZavPath(), data_);
  EXPECT_EQ(options.Controls().ZavPath, data_);
  EXPECT_FALSE(options.HideNotChanged());
  EXPECT_FALSE(options.FileNameInCaption());
  EXPECT_TRUE(options.VisibleGrid());
  EXPECT_TRUE(options.FolytOsszefuz());
  EXPECT_TRUE(options.Revision1999());
  EXPECT_FALSE(options.FCDim());
  EXPECT_TRUE(options.FCSzin());
  EXPECT_TRUE(options.FCNagyitas());
  EXPECT_TRUE(options.FCMin());
  EXPECT_TRUE(options.FCMax());
  EXPECT_TRUE(host_.Errors.empty());

  const TChannelDefaults d = ChannelDefaultsFromSettings(options);
  const TChannelDefaults plain;
  EXPECT_EQ(d.AnalogHeight, plain.AnalogHeight);
  EXPECT_EQ(d.AnalogColor, plain.AnalogColor);
  EXPECT_EQ(d.DigitalColor, plain.DigitalColor);
  EXPECT_EQ(d.ZoomIndex, plain.ZoomIndex);
}

// With no settings file object the dialog still builds with defaults, and Ok succeeds without
// calling the host.
TEST_F(OptionsTest, NoSettingsFileObjectReadsNothing) {
  TOptionsDlg options(nullptr, data_, &host_);
  EXPECT_EQ(options.DefBackColor(), clWhite);
  EXPECT_TRUE(options.Ok());
  EXPECT_TRUE(host_.Calls.empty());
}

TEST_F(OptionsTest, SettingsAreReadFromTheFileOnce) {
  // Every setting comes from one reading of the file, however large it has grown: here a
  // section of fifty thousand keys of an older version stands before the settings.
  std::string text = "[Recent]\n";
  for (int n = 0; n < 50000; ++n) text += "Item" + std::to_string(n) + "=/records/r.cfg\n";
  text +=
      "[DefSettings]\nDefAnalogColor=clNavy\nBackColor=clBlack\nDefAnalogHigh=200\n"
      "DefXPixelPerMs=2\n[Others]\nHideNotChanged=1\nVisibleGrid=0\nMeasuredFrequency=0\n"
      "[FormatCopy]\nUnit=1\nMaximum=0\n";
  WriteIni(text);
  TKxIniFile ini(iniPath_);
  // StepCount counts file reads, so the difference shows how many times construction read the
  // file.
  const uint64_t before = StepCount(TStep::IniFileRead);
  TOptionsDlg options(&ini, data_, &host_);
  EXPECT_EQ(StepCount(TStep::IniFileRead) - before, 1u);
  EXPECT_EQ(options.DefAnalogColor(), clNavy);
  EXPECT_EQ(options.DefBackColor(), clBlack);
  EXPECT_EQ(options.DefDigitColor(), clRed);
  EXPECT_EQ(options.DefAnalogHigh(), 200);
  // DefXPixelPerMs=2 becomes DefXFelb 2.0, and MeasuredFrequency=0 clears the control.
  EXPECT_EQ(options.DefXFelb(), 2.0);
  EXPECT_TRUE(options.HideNotChanged());
  EXPECT_FALSE(options.VisibleGrid());
  EXPECT_FALSE(options.Controls().MeasuredFrequency);
  // In FormatCopy, Unit=1 turns FCDim on and Maximum=0 turns FCMax off, while FCMin, which is
  // absent, keeps its default of on.
  EXPECT_TRUE(options.FCDim());
  EXPECT_FALSE(options.FCMax());
  EXPECT_TRUE(options.FCMin());
}

// Only list values are taken. The height list holds 15 at index 0, 100 at 4, 150 at 5 and 300 at
// 7, so 120 falls back to 100 at index 4. X zoom accepts a decimal comma or point, so 0,25 and
// 0.25 both give index 1, and 0.3 falls back to 1 at index 3.
TEST_F(OptionsTest, StoredZoomsSelectOnlyListValues) {
  struct Case {
    const char* High;
    const char* X;
    int32_t Analog;
    int AnalogIx;
    double XFelb;
    int XIx;
  };
  const Case cases[] = {
      {"120", "0,25", 100, 4, 0.25, 1},  // not in the list; decimal comma
      {"150", "0.25", 150, 5, 0.25, 1},  // decimal point
      {"15", "100", 15, 0, 100, 9},     {"300", "0,3", 300, 7, 1, 3},  // 0.3 is no entry
      {"abc", "1,5,0", 100, 4, 1, 3},                                  // neither is a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.High) + " " + c.X);
    // The keys after the zoom must still be read, whatever the zoom holds.
    WriteIni(std::string("[DefSettings]\nDefAnalogHigh=") + c.High + "\nDefXPixelPerMs=" + c.X +
             "\n[Others]\nVisibleGrid=0\n[FormatCopy]\nUnit=1\n");
    TKxIniFile ini(iniPath_);
    TOptionsDlg options(&ini, data_, &host_);
    EXPECT_EQ(options.DefAnalogHigh(), c.Analog);
    EXPECT_EQ(options.Controls().AnalogZoomIndex, c.AnalogIx);
    EXPECT_EQ(options.DefXFelb(), c.XFelb);
    EXPECT_EQ(options.DefXFelbIx(), c.XIx);
    EXPECT_FALSE(options.VisibleGrid());
    EXPECT_TRUE(options.FCDim());
  }
}

// A colour can be a name in any letter case, a decimal number (255 is clRed) or $ hex; $FF is also
// clRed.
TEST_F(OptionsTest, ColoursReadFromNamesAndNumbers) {
  WriteIni(
      "[DefSettings]\nDefAnalogColor=clmaroon\nDefDigitColor=255\nDefCalcColor=$FF\n"
      "BackColor=$0080FF80\n");
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  EXPECT_EQ(options.DefAnalogColor(), clMaroon);
  EXPECT_EQ(options.DefDigitColor(), clRed);
  EXPECT_EQ(options.DefCalcColor(), clRed);
  EXPECT_EQ(options.DefBackColor(), 0x0080FF80);  // light green

  // ReadSettings reads the file again on the same object. An unknown name, or nine hex digits, is
  // refused and gives the default, not the earlier value.
  WriteIni("[DefSettings]\nBackColor=light green\nDefAnalogColor=$123456789\n");
  options.ReadSettings();
  EXPECT_EQ(options.DefBackColor(), clWhite);
  EXPECT_EQ(options.DefAnalogColor(), clBlue);

  EXPECT_EQ(ColorToString(clSkyBlue), "clSkyBlue");
  EXPECT_EQ(ColorToString(0x0080FF80), "$0080FF80");
}

// A missing records folder yields one error naming the file, the entry and the path, and ZavPath
// falls back to data_. Later keys are still read, since LinkPersistent=0 turns FolytOsszefuz off.
TEST_F(OptionsTest, MissingRecordsFolderIsReportedAndReplaced) {
  const std::string missing = dir_.path() + "/gone";
  const std::string text = "[File]\nFaultRecordPath=" + missing + "\n[Others]\nLinkPersistent=0\n";
  WriteIni(text);
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  ASSERT_EQ(host_.Errors.size(), 1u);
  EXPECT_EQ(host_.Errors[0], iniPath_ + "\n[File]FaultRecordPath entry is invalid.\n\n" + missing +
                                 " path does not exist.");
  EXPECT_EQ(options.ZavPath(), data_);
  EXPECT_FALSE(options.FolytOsszefuz());
  EXPECT_EQ(ReadIni(), text);  // the file is left as it was

  const std::string existing = dir_.path() + "/records";
  std::filesystem::create_directory(existing);
  WriteIni("[File]\nFaultRecordPath=" + existing + "\n");
  // Reading again with an existing folder accepts it and reports nothing new.
  options.ReadSettings();
  EXPECT_EQ(options.ZavPath(), existing);
  EXPECT_EQ(host_.Errors.size(), 1u);
}

// Ok writes with the decimal comma in force, as "0,25", and the values read back under a decimal
// point. Zoom index 6 gives a height of 200, and X index 1 gives 0.25. A changed background is
// reported to the host before the caption, graph and hide refreshes.
TEST_F(OptionsTest, OkWritesEverySettingAndReadsBackTheSame) {
  FormatSettings().DecimalSeparator = ',';
  const std::string records = dir_.path() + "/records";
  std::filesystem::create_directory(records);
  TKxIniFile ini(iniPath_);
  {
    TOptionsDlg options(&ini, data_, &host_);
    EXPECT_EQ(TOptionsDlg::XZoomTexts()[1], "0,25");
    options.SetDefBackColor(0x0080FF80);
    options.SetDefCalcColor(clPurple);
    TOptionsControls& c = options.Controls();
    c.AnalogZoomIndex = 6;
    c.XZoomIndex = 1;
    c.ZavPath = records;
    c.FileNameInCaption = true;
    c.HideNotChanged = true;
    c.Revision1999 = false;
    c.FCDim = true;
    c.FCMax = false;
    ASSERT_TRUE(options.Ok());
    EXPECT_EQ(options.DefAnalogHigh(), 200);
    EXPECT_EQ(options.DefXFelb(), 0.25);
    EXPECT_EQ(options.ZavPath(), records);
    EXPECT_EQ(host_.Calls,
              (std::vector<std::string>{"back $0080FF80", "captions", "graphs", "hide"}));
  }
  EXPECT_EQ(ini.ReadString("DefSettings", "BackColor", ""), "$0080FF80");
  EXPECT_EQ(ini.ReadString("DefSettings", "DefAnalogColor", ""), "clBlue");
  EXPECT_EQ(ini.ReadString("DefSettings", "DefXPixelPerMs", ""), "0,25");
  EXPECT_EQ(ini.ReadString("Others", "ExportToNewComtrade", ""), "0");
  std::vector<std::string> keys;
  ini.ReadSection("FormatCopy", keys);
  // FormatCopy keys are written in a fixed order.
  EXPECT_EQ(keys, (std::vector<std::string>{"Unit", "Color", "Size", "Maximum", "Minimum"}));

  // Read back under a decimal point locale.
  FormatSettings().DecimalSeparator = '.';
  TOptionsDlg again(&ini, data_, &host_);
  EXPECT_EQ(again.DefBackColor(), 0x0080FF80);
  EXPECT_EQ(again.DefCalcColor(), clPurple);
  EXPECT_EQ(again.DefAnalogHigh(), 200);
  EXPECT_EQ(again.DefXFelb(), 0.25);
  EXPECT_EQ(again.ZavPath(), records);
  EXPECT_TRUE(again.FileNameInCaption());
  EXPECT_TRUE(again.HideNotChanged());
  EXPECT_FALSE(again.Revision1999());
  EXPECT_TRUE(again.FCDim());
  EXPECT_FALSE(again.FCMax());
  EXPECT_TRUE(host_.Errors.empty());
}

// An empty records folder makes Ok fail. The host gets the error and the folders page, the control
// is reset to data_, and nothing is written.
TEST_F(OptionsTest, OkWithAMissingRecordsFolderKeepsTheDialogOpen) {
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  const std::string before = ReadIni();
  options.SetDefBackColor(clBlack);
  options.Controls().ZavPath = "";
  EXPECT_FALSE(options.Ok());
  ASSERT_EQ(host_.Errors.size(), 1u);
  EXPECT_EQ(host_.Errors[0], "Disturbance records:\n path does not exist.");
  EXPECT_EQ(host_.Calls, std::vector<std::string>{"folders"});
  EXPECT_EQ(options.Controls().ZavPath, data_);
  EXPECT_EQ(ReadIni(), before);

  // Cancel drops the colour that was never saved.
  options.Cancel();
  EXPECT_EQ(options.DefBackColor(), clWhite);
}

// Ok with an unchanged background skips the recolour call, but the caption, graph and hide
// refreshes still run.
TEST_F(OptionsTest, UnchangedBackgroundDoesNotRecolourButSettersAlwaysRefresh) {
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  ASSERT_TRUE(options.Ok());
  EXPECT_EQ(host_.Calls, (std::vector<std::string>{"captions", "graphs", "hide"}));
}

namespace {

// A settings file that refuses writes after the first few.
class TRefusingIni : public TKxIniFile {
 public:
  // allowed_ is tested before it is decremented: with 2, the first two writes pass and the third
  // throws.
  TRefusingIni(const std::string& path, int allowed) : TKxIniFile(path), allowed_(allowed) {}
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override {
    if (allowed_-- <= 0) throw EIniFileExceptionW("Unable to write to %s", {FileName()});
    TKxIniFile::WriteString(section, ident, value);
  }

 private:
  int allowed_;
};

}  // namespace

// The refused write propagates out of Ok. DefDigitColor was among the two accepted writes, and
// DefCalcColor and VisibleGrid were never reached. No host refresh runs after the throw.
TEST_F(OptionsTest, RefusedWriteSkipsTheRestOfOk) {
  TRefusingIni ini(iniPath_, 2);
  TOptionsDlg options(&ini, data_, &host_);
  options.SetDefBackColor(clBlack);
  options.Controls().VisibleGrid = false;
  EXPECT_THROW(options.Ok(), EIniFileExceptionW);
  EXPECT_EQ(ini.ReadString("DefSettings", "DefDigitColor", ""), "clRed");
  EXPECT_EQ(ini.ReadString("DefSettings", "DefCalcColor", "none"), "none");
  EXPECT_EQ(ini.ReadString("Others", "VisibleGrid", "none"), "none");
  EXPECT_TRUE(host_.Calls.empty());
}

TEST_F(OptionsTest, OkCreatesAMissingSettingsFileOrReportsTheFailure) {
  TKxIniFile ini(iniPath_);
  TOptionsDlg options(&ini, data_, &host_);
  // Removing the data folder after construction shows that Ok recreates the missing folders before
  // writing.
  std::filesystem::remove_all(data_);  // gone since start-up, folder and all
  options.SetDefBackColor(clBlack);
  options.Controls().ZavPath = dir_.path();
  ASSERT_TRUE(options.Ok());
  EXPECT_EQ(ini.ReadString("DefSettings", "BackColor", ""), "clBlack");

  // A settings file whose folder cannot be made: the first write reports it.
  dir_.Write("blocker", "");
  TKxIniFile blocked(dir_.path() + "/blocker/Tavlon.ini");
  TOptionsDlg refused(&blocked, data_, &host_);
  refused.Controls().ZavPath = dir_.path();
  // Ok must throw; if it returns, the test fails explicitly instead of passing silently.
  try {
    refused.Ok();
    ADD_FAILURE() << "no error";
  } catch (const EIniFileExceptionW& e) {
    // With the cause: a file stands where the folder should be.
    EXPECT_EQ(std::string(e.what()),
              "Unable to write to " + dir_.path() + "/blocker/Tavlon.ini\nNot a directory");
  }
}
