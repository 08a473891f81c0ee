// Records written by real recorders and other COMTRADE tools (see data/samples/INDEX.md for
// their origin and licence): each reads, or ends with the message its defect calls for, and a
// few raw values match the file's own numbers.
#include <gtest/gtest.h>

#include "common/Messages.h"
#include "records/CfgAdat.h"
#include "support/FileNames.h"

using namespace tavlon;

namespace {

// One row of the sample table, filled by aggregate initialisation in field order; the warning
// comes last, may be left out, and then stays empty.
struct Sample {
  const char* path;
  const char* message;  // expected message; "" when the record reads
  // The analog and digital channel counts and the sample count expected from the header; these are
  // checked even when reading fails.
  int analog, digital, samples;
  double first, last;  // raw value of channel 1 at the first and the last sample
  double firstOfLastAnalog;
  int digitalIndex;  // a digital channel and its first value (-1: none checked)
  bool digitalFirst;
  const char* warning = "";  // the one warning of a record that opens with one
};

// Paths in the table are relative to the samples directory under the TAVLON_TEST_DATA root.
std::string Data(const std::string& rel) {
  return std::string(TAVLON_TEST_DATA) + "/samples/" + rel;
}

// Read a row by field order, e.g. ExampleSet2/4.CFG: 6 analog and 16 digital channels, 2399
// samples, channel 1 raw 43 first and 42 last, the last analog channel -34 at its first sample,
// and digital channel index 1 true at its first sample. A -1 in a value field or in the digital
// index skips that check.
const Sample kSamples[] = {
    {"Esticonv__Wisp.Comtrade/ComtradeTests/ExampleSet2/1.cfg", "", 4, 15, 5316, -3188, 4751, -13,
     0, false},
    {"Esticonv__Wisp.Comtrade/ComtradeTests/ExampleSet2/3.cfg", "", 24, 64, 1360, 17, -1, 5506, 0,
     false},
    {"Esticonv__Wisp.Comtrade/ComtradeTests/ExampleSet2/4.CFG", "", 6, 16, 2399, 43, 42, -34, 1,
     true},
    {"diamondrod__q_comtrade/files/sample_binary.cfg", "", 31, 32, 24768, 757, 569, 44, 0, false},
    // Data files cut short after 8 of 885 samples: they open with those 8.
    {"diamondrod__q_comtrade/tests/test_ascii.cfg", "", 6, 6, 8, -994, -537, -197, 0, false,
     "The data file holds 8 of 885 samples; the rest is missing."},
    {"diamondrod__q_comtrade/tests/test_binary.cfg", "", 6, 6, 8, -994, -537, -197, 0, false,
     "The data file holds 8 of 885 samples; the rest is missing."},
    {"dparrini__python-comtrade/tests/sample_files/sample_ascii.cff", "", 4, 4, 40, -83, -169, -8,
     0, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_ascii.cfg", "", 4, 4, 40, -83, -169, -8,
     0, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_bin.cfg", "", 4, 16, 5, -24979, -22790,
     12313, 0, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_float32.cff", "", 1, 1, 301,
     2.8096930980682373, 44.93144607543945, 2.8096930980682373, -1, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_iso8859-1.cfg", "", 4, 4, 40, -83, -169,
     -8, 0, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_iso8859-1_bin.cfg", "", 4, 4, 40, -15665,
     -27431, -14701, 0, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/real_1999_bin.cfg", "", 24, 64, 8000, 207, 130,
     32739, 0, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/sample_1999_bin.cfg", "", 4, 16, 5, -24979,
     -22790, 12313, 0, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/sample_2013_ascii.cff", "", 4, 4, 40, -83, -169,
     -8, 0, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/sample_2013_ascii.cfg", "", 4, 4, 40, -83, -169,
     -8, 0, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/sample_2013_bin.cfg", "", 4, 16, 5, -24979,
     -22790, 12313, 0, false},
    {"gabrieldelaparra__ComtradeHandler/ComtradeHandler.Wpf.App/Resources/Comtrade1.cfg", "", 23,
     140, 7200, 233.04701232910156, 5.5970001220703125, 5.133510112762451, 0, true},
    {"ijlyttle__ieeecomtrade/inst/extdata/keating_1999.CFG", "", 8, 0, 2048, 1571, -1, 14, -1,
     false},
    {"tshort__COMTRADE.jl/test/data/1991-ascii-sel.cfg", "", 24, 592, 480, 156550, -1, 492946, 0,
     true},
    {"tshort__COMTRADE.jl/test/data/1999-ascii-pq.cfg", "", 6, 0, 3584, 67707, -1, 76689, -1,
     false},
    {"zhangsonggui__comtrade-io/tests/data/ascii_1991.cfg", "", 24, 37, 2131, -1, -1, -1, -1,
     false},
    // Header files whose data file is not part of the collection.
    {"dparrini__python-comtrade/tests/sample_files/sample_ascii_utf-8.cfg",
     "DAT file does not exist.", 4, 4, 40, 0, 0, 0, -1, false},
    {"dparrini__python-comtrade/tests/sample_files/sample_sub_char.cfg", "DAT file does not exist.",
     4, 4, 40, 0, 0, 0, -1, false},
    {"drewsilcock__comtrade-rs/tests/comtrade_files/sample_2013_ascii_utf8.cfg",
     "DAT file does not exist.", 4, 4, 40, 0, 0, 0, -1, false},
};

}  // namespace

// Empty fixture that only carries the Sample parameter.
class RealSample : public ::testing::TestWithParam<Sample> {};

TEST_P(RealSample, ReadsAsTheFileSays) {
  const Sample& s = GetParam();
  // Building the record takes the header path; CmtdFilesRead then returns an empty string on
  // success, otherwise the message of the failure.
  TCfgAdat rec(Data(s.path));
  const std::string message = rec.CmtdFilesRead();
  std::string expected = s.message;
  if (!expected.empty() && expected[0] == '@')
    expected = ChangeFileExt(Data(s.path), ".dat") + expected.substr(1);
  ASSERT_EQ(tavlon::test::FirstLine(message), expected);
  // The counts are compared before the early return, so the three rows whose data file is absent
  // still check 4, 4 and 40 from their headers.
  EXPECT_EQ(rec.FAnDb, s.analog);
  EXPECT_EQ(rec.FDigitDb, s.digital);
  EXPECT_EQ(rec.FMintaDb, s.samples);
  if (!message.empty()) return;
  // Only rows that name a warning check Warnings, and then it must hold exactly that one text.
  if (*s.warning) {
    EXPECT_EQ(rec.Warnings(), std::vector<std::string>{s.warning});
  }
  ASSERT_EQ(rec.Analogok().size(), static_cast<size_t>(s.analog));
  ASSERT_EQ(rec.Digits().size(), static_cast<size_t>(s.digital));
  // front and back need at least one analog channel, which the size check above ensures for every
  // row; with one channel, as in the float32 row, both are the same channel and firstOfLastAnalog
  // repeats first.
  const TAnalog& first = *rec.Analogok().front();
  const TAnalog& lastAnalog = *rec.Analogok().back();
  // Only channel 1's sample count is compared.
  ASSERT_EQ(first.Count(), static_cast<size_t>(s.samples));
  if (s.first != -1) {
    EXPECT_DOUBLE_EQ(first.Ertek(0), s.first);
  }
  if (s.last != -1) {
    EXPECT_DOUBLE_EQ(first.Ertek(first.Count() - 1), s.last);
  }
  if (s.firstOfLastAnalog != -1) {
    EXPECT_DOUBLE_EQ(lastAnalog.Ertek(0), s.firstOfLastAnalog);
  }
  if (s.digitalIndex >= 0) {
    // The digital channel's value at sample 0 is compared with digitalFirst.
    EXPECT_EQ(rec.Digits()[s.digitalIndex]->Ertek(0), s.digitalFirst);
  }
  // Times never run backwards.
  const std::vector<double> t = rec.RelIdok();
  // ASSERT stops at the first backward step and streams its index i.
  for (size_t i = 1; i < t.size(); ++i) ASSERT_GE(t[i], t[i - 1]) << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, RealSample, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                           // Test names must be unique and made of letters, digits and
                           // underscores: every other byte becomes '_', and the index prefix keeps
                           // names apart even when the 80-character cut leaves two paths the same.
                           std::string name = std::to_string(info.index) + "_" + info.param.path;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name.substr(0, 80);
                         });

TEST(RealSamples, ScaledValuesAndNames) {
  TCfgAdat rec(Data("dparrini__python-comtrade/tests/sample_files/sample_ascii.cfg"));
  ASSERT_EQ(rec.CmtdFilesRead(), "");
  const TAnalog& ia = *rec.Analogok()[0];
  EXPECT_EQ(ia.FAnalogNev, "IA");
  EXPECT_DOUBLE_EQ(ia.FSzorzo, 0.1138916015625);
  EXPECT_DOUBLE_EQ(ia.FTag, 0.05694580078125);
  EXPECT_EQ(ia.FPrimRatio, "933");
  EXPECT_EQ(ia.FPrimer, "s");
  // The same samples in ISO-8859-1 names come through as text, not as broken bytes.
  TCfgAdat latin(Data("dparrini__python-comtrade/tests/sample_files/sample_iso8859-1.cfg"));
  ASSERT_EQ(latin.CmtdFilesRead(), "");
  for (const auto& a : latin.Analogok()) EXPECT_EQ(a->FAnalogNev.find('\xEF'), std::string::npos);
}

TEST(RealSamples, MissingValueFiles) {
  // The same header over data files with gaps.
  const std::string dir = Data("dparrini__python-comtrade/tests/sample_files/");
  // Each stem is read through its .cfg header and must open without a message; the stem is
  // streamed on failure.
  for (const char* pair : {"sample_ascii", "sample_bin"}) {
    TCfgAdat full(dir + pair + ".cfg");
    ASSERT_EQ(full.CmtdFilesRead(), "") << pair;
  }
}
