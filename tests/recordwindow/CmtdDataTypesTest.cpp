// The COMTRADE writer's data types and combined files: every type, revision and file form read
// back value by value; the codes, a and b of the source kept where the type holds them, floats
// kept as floats; the header's time stamps to the microsecond, a trigger that could not be the
// origin as it was written, the channels' fields and the header's encoding; the layout of a
// combined file; the save options of a record window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestCurves.h"
#include "TestWindow.h"
#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/CmtdGen.h"
#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"
#include "support/TextDecoding.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;
namespace fs = std::filesystem;

namespace {

using T = TCmtdDataType;

std::unique_ptr<TMDIChild> Open(const std::string& path) {
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(1000, 600);
  const std::string message = w->CfgMegnyit(path);
  EXPECT_EQ(message, "") << path;
  return message.empty() ? std::move(w) : nullptr;
}

// The file form of a save: revision and whether the files are one combined file.
struct TForm {
  bool rev1999;
  bool combined;
};
const TForm kForms[] = {{true, false}, {false, false}, {false, true}};

std::string FormName(const TForm& f) {
  return f.combined ? "Cff" : f.rev1999 ? "Cfg1999" : "Cfg2013";
}

// Saves with the writer itself; the written header's path, or "" with a test failure.
std::string Save(TMDIChild& w, const std::string& path, T type, const TForm& form) {
  TCmtdGen gen(w, path, form.rev1999, type, form.combined);
  if (!gen.FileKonvertal()) {
    ADD_FAILURE() << gen.Eredmeny();
    return "";
  }
  return gen.CfgFileName();
}

std::string Slurp(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// The lines of a file that are not empty.
std::vector<std::string> FileLines(const std::string& path) {
  const std::string bytes = Slurp(path);
  std::vector<std::string> lines;
  for (std::string_view l : SplitLines(bytes))
    if (!l.empty()) lines.emplace_back(l);
  return lines;
}

// The lines of a header: the file's, or the configuration section of a combined file.
std::vector<std::string> HeaderLines(const std::string& path) {
  std::vector<std::string> lines;
  bool inCfg = !SameTextAscii(ExtractFileExt(path), ".CFF");
  const std::string bytes = Slurp(path);
  for (std::string_view l : SplitLines(bytes)) {
    if (l.find("--- file type:") != std::string_view::npos) {
      if (inCfg) break;
      inCfg = l.find("file type: CFG") != std::string_view::npos;
      continue;
    }
    if (inCfg) lines.emplace_back(l);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The index of the data type line (the two time stamps stand before it).
size_t TypeLine(const std::vector<std::string>& cfg) {
  for (size_t i = 0; i < cfg.size(); ++i)
    for (T t : {T::Ascii, T::Binary, T::Binary32, T::Float32})
      if (SameTextAscii(Trim(cfg[i]), CmtdDataTypeName(t))) return i;
  ADD_FAILURE() << "no data type line";
  return 0;
}

std::vector<std::string> Fields(const std::string& line) {
  return SorFelbont(line, ',', 0);
}

// How the values of a saved channel compare with the window's.
enum class TKeep {
  Exact,  // bit for bit
  Float,  // as the 32-bit float of the value (or exactly)
  Step,   // within half a code step of the written scaling
};

// timeTolerance: ms, relative to the time's magnitude above 1 ms.
void ExpectSameValues(const TMDIChild& a, const TMDIChild& b, TKeep keep,
                      double timeTolerance = 1e-9) {
  ASSERT_EQ(a.ZirCurves().Count(), b.ZirCurves().Count());
  for (int i = 0; i < a.ZirCurves().Count(); ++i) {
    const TZirCurve& x = a.ZirCurves().Items(i);
    const TZirCurve& y = b.ZirCurves().Items(i);
    SCOPED_TRACE(x.Name());
    ASSERT_EQ(x.JelTip(), y.JelTip());
    ASSERT_EQ(x.PointCount(), y.PointCount());
    const double step = std::fabs(y.InfSzorzo());
    int wrong = 0, first = -1;
    for (int p = 0; p < x.PointCount(); ++p) {
      ASSERT_NEAR(x.X(p), y.X(p), timeTolerance * std::max(1.0, std::fabs(x.X(p))))
          << "sample " << p;
      ASSERT_EQ(x.NotValid(p), y.NotValid(p)) << "sample " << p;
      if (x.NotValid(p)) continue;
      const double u = x.Y(p), v = y.Y(p);
      bool same = u == v;
      if (!same && x.JelTip() == JelTip_valos && keep == TKeep::Float)
        same = v == static_cast<double>(static_cast<float>(u));
      if (!same && x.JelTip() == JelTip_valos && keep == TKeep::Step)
        same = std::fabs(u - v) <= step / 2 * (1 + 1e-9) + 1e-12 * std::fabs(u);
      if (!same && wrong++ == 0) first = p;
    }
    EXPECT_EQ(wrong, 0) << "first at sample " << first << ": " << x.Y(first) << " read back as "
                        << y.Y(first);
  }
}

// The generated source records: channels of plain signals, a small one and a flat one, values
// with fractions for the float type, two rate segments, a trigger with microseconds.
gen::RecordPlan SourcePlan(gen::DataType type) {
  gen::RecordPlan plan;
  plan.type = type;
  plan.firstSampleMs = -40.25;
  plan.microsecond = 123456;
  plan.segments = {{4000, 240}, {1200, 60}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return 110 * std::sin(t / 3.1); }});
  plan.analog.push_back({"I small", "B", "kA", [](double t) { return 0.02 * std::cos(t / 2); }});
  plan.analog.push_back(
      {"P", "C", "kW", [](double t) { return 181517.4375 + 5000.3 * std::sin(t / 7); }});
  plan.analog.push_back({"Flat", "N", "V", [](double) { return 0.0; }});
  plan.digital.push_back({"Trip", [](double t) { return std::fmod(t + 100, 7) < 3; }, 0});
  plan.digital.push_back({"Closed", [](double t) { return t < 50; }, 1});
  return plan;
}

// What a type keeps of a source: its integer codes where they fit, floats where it holds them.
TKeep Expected(gen::DataType source, T target) {
  const bool floats = source == gen::DataType::Float32;
  const bool wide = source == gen::DataType::Binary32;
  switch (target) {
    case T::Ascii:
      return TKeep::Exact;
    case T::Binary:
      return floats || wide ? TKeep::Step : TKeep::Exact;
    case T::Binary32:
      return floats ? TKeep::Step : TKeep::Exact;
    case T::Float32:
      return wide ? TKeep::Float : TKeep::Exact;
  }
  return TKeep::Exact;
}

const char* SourceName(gen::DataType t) {
  return gen::DataTypeName(t);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Every source type into every type, revision and file form.

using RoundTripParam = std::tuple<gen::DataType, T, int>;

class EveryTypeRoundTrip : public ::testing::TestWithParam<RoundTripParam> {};

TEST_P(EveryTypeRoundTrip, ValuesTimesAndStampsComeBack) {
  const auto [source, target, formIx] = GetParam();
  const TForm form = kForms[formIx];
  TempDir dir;
  const std::string src = dir.File("src.cfg");
  ASSERT_EQ(gen::WriteRecord(SourcePlan(source), src), "");
  auto w = Open(src);
  ASSERT_TRUE(w);
  // Time 0 is the trigger to the microsecond.
  EXPECT_NEAR(w->ZirCurves().Items(0).X(0), SourcePlan(source).firstSampleMs, 1e-9);
  const std::string saved = Save(*w, dir.File("copy.cfg"), target, form);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(SameTextAscii(ExtractFileExt(saved), ".CFF"), form.combined);
  // A combined file stands alone.
  EXPECT_EQ(FileExists(dir.File("copy.dat")), !form.combined);
  EXPECT_EQ(FileExists(dir.File("copy.inf")), !form.combined);

  const std::vector<std::string> in = HeaderLines(src), out = HeaderLines(saved);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(Fields(out[0]).back(), form.rev1999 ? "1999" : "2013");
  const size_t ti = TypeLine(in), to = TypeLine(out);
  EXPECT_EQ(out[to], CmtdDataTypeName(target));
  // The first sample's and the trigger's stamps to the microsecond.
  EXPECT_EQ(out[to - 2], in[ti - 2]);
  EXPECT_EQ(out[to - 1], in[ti - 1]);
  EXPECT_EQ(out[to - 1], "15/03/2026,10:20:30.123456");

  auto again = Open(saved);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->Warnings().empty());
  ExpectSameValues(*w, *again, Expected(source, target));
  // Channel names and units, phases and circuits come back.
  for (int i = 0; i < w->ZirCurves().Count(); ++i) {
    EXPECT_EQ(again->ZirCurves().Items(i).Name(), w->ZirCurves().Items(i).Name());
    EXPECT_EQ(again->ZirCurves().Items(i).Units(), w->ZirCurves().Items(i).Units());
    EXPECT_EQ(again->ZirCurves().Items(i).Phase(), w->ZirCurves().Items(i).Phase());
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, EveryTypeRoundTrip,
    ::testing::Combine(::testing::Values(gen::DataType::Ascii, gen::DataType::Binary,
                                         gen::DataType::Binary32, gen::DataType::Float32),
                       ::testing::Values(T::Ascii, T::Binary, T::Binary32, T::Float32),
                       ::testing::Values(0, 1, 2)),
    [](const ::testing::TestParamInfo<RoundTripParam>& info) {
      return std::string(SourceName(std::get<0>(info.param))) + "To" +
             CmtdDataTypeName(std::get<1>(info.param)) + FormName(kForms[std::get<2>(info.param)]);
    });

// Curves the window changed (values of its own, gaps) in every type and form: the gaps stay
// gaps, and the values are kept as the type can.
TEST(CmtdDataTypes, EditedCurvesWithGapsInEveryTypeAndForm) {
  const size_t n = 50;
  std::vector<double> u(n), small(n), t = tavlon::test::Times(n);
  std::vector<uint8_t> gap(n, 0);
  for (size_t i = 0; i < n; ++i) {
    u[i] = std::sqrt(2.0) * 230.7 * std::sin(static_cast<double>(i) / 3);
    small[i] = 1e-7 * static_cast<double>(i) / 3;
    gap[i] = i >= 10 && i < 14;
  }
  const struct {
    T type;
    TKeep keep;
  } cases[] = {{T::Ascii, TKeep::Exact},
               {T::Binary, TKeep::Step},
               {T::Binary32, TKeep::Step},
               {T::Float32, TKeep::Float}};
  for (const auto& c : cases) {
    for (const TForm& form : kForms) {
      SCOPED_TRACE(std::string(CmtdDataTypeName(c.type)) + " " + FormName(form));
      auto w = tavlon::test::MakeWindow({{JelTip_valos, "U", u, t, gap},
                                         {JelTip_valos, "Tiny", small, t},
                                         {JelTip_digit, "Trip", {0, 1, 0}, {0, 20.5, 31}}});
      TempDir dir;
      const std::string saved = Save(*w, dir.File("e.cfg"), c.type, form);
      ASSERT_FALSE(saved.empty());
      auto again = Open(saved);
      ASSERT_TRUE(again);
      // The digital curve comes back held on the rows, a change taken by the row within half
      // an interval before it.
      const TZirCurve& trip = again->ZirCurves().Items(2);
      auto held = [&trip](double row) {
        double v = -1;
        for (int p = 0; p < trip.PointCount() && trip.X(p) <= row; ++p) v = trip.Y(p);
        return v;
      };
      EXPECT_EQ(held(19), 0);
      EXPECT_EQ(held(20), 1);
      EXPECT_EQ(held(30), 1);
      EXPECT_EQ(held(31), 0);
      w->ZirCurves().Delete(2);
      again->ZirCurves().Delete(2);
      ExpectSameValues(*w, *again, c.keep);
      // The 32-bit types resolve far below the 16-bit step of the peak.
      if (c.type != T::Binary) {
        for (size_t i = 0; i < n; ++i) {
          if (gap[i]) continue;
          EXPECT_NEAR(again->ZirCurves().Items(0).Y(static_cast<int>(i)), u[i], 1e-4) << i;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The precision of the sources' own codes.

namespace {

// A FLOAT32 record of revision 2013 whose values no 16-bit scaling holds, with every field of
// its channel lines filled, microseconds on both stamps and a missing sample.
std::string FloatRecord(const TempDir& dir) {
  const std::string cfg =
      "Float station,F1,2013\r\n"
      "3,2A,1D\r\n"
      "1,P,A,Feeder 7,kW,1,0,12.5,-3.4028235e+38,3.4028235e+38,2000,1,S\r\n"
      "2,Q,B,Feeder 7,kvar,0.5,-3,-4.25,-3.4028235e+38,3.4028235e+38,110,0.1,P\r\n"
      "1,Trip,C,Bay 3,1\r\n"
      "50\r\n"
      "1\r\n"
      "1000,5\r\n"
      "15/03/2026,10:20:30.023457\r\n"
      "15/03/2026,10:20:30.123456\r\n"
      "FLOAT32\r\n"
      "1\r\n"
      "+1h00,+1h00\r\n"
      "F,0\r\n";
  const float p[] = {181517.4375f, 0.1f, -12345.678f, 1e-30f, 3.0e38f};
  const float q[] = {1.1f, -7.3f, 181517.44f, 0, 2.5e-7f};
  std::string dat;
  auto le32 = [&dat](uint32_t v) {
    for (int k = 0; k < 4; ++k) dat += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  auto f32 = [&le32](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    le32(bits);
  };
  for (uint32_t r = 0; r < 5; ++r) {
    le32(r + 1);
    le32(r * 1000);
    f32(p[r]);
    if (r == 3)
      le32(0xFF7FFFFFu);  // missing
    else
      f32(q[r]);
    dat += static_cast<char>(r % 2);
    dat += '\0';
  }
  dir.Write("float.dat", dat);
  return dir.Write("float.cfg", cfg);
}

// A 1991 record of ASCII codes up to 999999 (its min and max allow 99999 as a value), scaled
// with more digits than eight, with a missing sample as an empty field.
std::string WideCodeRecord(const TempDir& dir) {
  dir.Write("wide.dat",
            "1,0,999999,-999999,0\r\n"
            "2,833,-612345,99999,1\r\n"
            "3,1667,,12,1\r\n"
            "4,2500,123457,-5,0\r\n"
            "5,3333,-1,0,1\r\n");
  return dir.Write("wide.cfg",
                   "Relay,99\r\n"
                   "3,2A,1D\r\n"
                   "1,IA,A,,A,0.0123456789,-395.00000000,0,0,999900\r\n"
                   "2,VB(kV),B,,kV,0.0000150001,0,0,-999999,999999\r\n"
                   "1,Trip,,,0\r\n"
                   "60\r\n"
                   "1\r\n"
                   "1200,5\r\n"
                   "03/15/26,10:20:30.000000\r\n"
                   "03/15/26,10:20:30.004000\r\n"
                   "ASCII\r\n");
}

}  // namespace

TEST(CmtdDataTypes, TheSourcesOwnPrecisionIsKept) {
  TempDir src;
  const std::string floats = FloatRecord(src), wide = WideCodeRecord(src);
  const struct {
    const char* name;
    std::string path;
    T type;
    TKeep keep;
  } cases[] = {
      {"floats as FLOAT32", floats, T::Float32, TKeep::Exact},
      {"floats as ASCII", floats, T::Ascii, TKeep::Exact},
      {"floats as BINARY32", floats, T::Binary32, TKeep::Step},
      {"floats as BINARY", floats, T::Binary, TKeep::Step},
      {"wide codes as ASCII", wide, T::Ascii, TKeep::Exact},
      {"wide codes as BINARY32", wide, T::Binary32, TKeep::Exact},
      {"wide codes as FLOAT32", wide, T::Float32, TKeep::Exact},
      {"wide codes as BINARY", wide, T::Binary, TKeep::Step},
  };
  for (const auto& c : cases) {
    for (const TForm& form : kForms) {
      SCOPED_TRACE(std::string(c.name) + " " + FormName(form));
      auto w = Open(c.path);
      ASSERT_TRUE(w);
      TempDir dir;
      const std::string saved = Save(*w, dir.File("copy.cfg"), c.type, form);
      ASSERT_FALSE(saved.empty());
      auto again = Open(saved);
      ASSERT_TRUE(again);
      ExpectSameValues(*w, *again, c.keep);
    }
  }
}

// Every real record keeps every value in ASCII, and as a float at least in FLOAT32, in each
// revision and file form.
TEST(CmtdDataTypes, EverySampleRecordKeepsItsValues) {
  std::vector<std::string> records;
  for (const auto& e : fs::recursive_directory_iterator(TAVLON_TEST_DATA "/samples")) {
    const std::string ext = e.path().extension().string();
    if (SameTextAscii(ext, ".cfg") || SameTextAscii(ext, ".cff")) records.push_back(e.path());
  }
  std::sort(records.begin(), records.end());
  int saved = 0;
  for (const std::string& path : records) {
    SCOPED_TRACE(path);
    auto w = std::make_unique<TMDIChild>();
    if (!w->CfgMegnyit(path).empty()) continue;  // refused records are the reader's matter
    for (const auto& [type, keep] :
         {std::pair{T::Ascii, TKeep::Exact}, std::pair{T::Float32, TKeep::Float}}) {
      for (const TForm& form : kForms) {
        SCOPED_TRACE(std::string(CmtdDataTypeName(type)) + " " + FormName(form));
        TempDir dir;
        const std::string copy = Save(*w, dir.File("copy.cfg"), type, form);
        ASSERT_FALSE(copy.empty());
        auto again = Open(copy);
        ASSERT_TRUE(again);
        // Times that no rate gives to the nanosecond are written as microsecond stamps.
        ExpectSameValues(*w, *again, keep, 1e-6);
        ++saved;
      }
    }
  }
  EXPECT_GE(saved, 20 * 6);  // the sample records are there and open
}

// The values of a FLOAT32 record as ASCII: a = 1 and b = 0 stay, and each value is written in
// the shortest text that reads back to it.
TEST(CmtdDataTypes, FloatValuesAsAsciiText) {
  TempDir src, dir;
  auto w = Open(FloatRecord(src));
  ASSERT_TRUE(w);
  const std::string saved = Save(*w, dir.File("copy.cfg"), T::Ascii, {true, false});
  const std::vector<std::string> cfg = HeaderLines(saved);
  EXPECT_EQ(Fields(cfg[2])[5], "1");
  EXPECT_EQ(Fields(cfg[2])[6], "0");
  EXPECT_EQ(Fields(cfg[3])[5], "0.5");
  EXPECT_EQ(Fields(cfg[3])[6], "-3");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& l : FileLines(dir.File("copy.dat"))) rows.push_back(Fields(l));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][2], "181517.4375");
  EXPECT_EQ(rows[2][2], ShortestFloatText(static_cast<double>(-12345.678f)));
  EXPECT_EQ(rows[4][2], ShortestFloatText(static_cast<double>(3.0e38f)));
  // The float codes of the second channel, which has a and b of its own.
  EXPECT_EQ(rows[0][3], ShortestFloatText(static_cast<double>(1.1f)));
  // The values reach past 99999: a missing sample is an empty field.
  EXPECT_EQ(rows[3][3], "");
}

// The codes of a 1991 record beyond 16 bits go into ASCII as they were, with their a and b in
// full and a range that shows them.
TEST(CmtdDataTypes, WideCodesAsAsciiStayTheSame) {
  TempDir src, dir;
  const std::string path = WideCodeRecord(src);
  auto w = Open(path);
  ASSERT_TRUE(w);
  for (bool rev1999 : {true, false}) {
    SCOPED_TRACE(rev1999);
    const std::string saved = Save(*w, dir.File("copy.cfg"), T::Ascii, {rev1999, false});
    const std::vector<std::string> cfg = HeaderLines(saved);
    const std::vector<std::string> ia = Fields(cfg[2]), vb = Fields(cfg[3]);
    EXPECT_EQ(ia[5], "0.0123456789");
    EXPECT_EQ(ia[6], "-395");
    EXPECT_EQ(PontStrToFloat(vb[5]), 0.0000150001);
    EXPECT_EQ(ia[8], "-612345");
    EXPECT_EQ(ia[9], "999999");
    const std::vector<std::string> in = FileLines(src.File("wide.dat"));
    const std::vector<std::string> out = FileLines(dir.File("copy.dat"));
    ASSERT_EQ(in.size(), out.size());
    for (size_t r = 0; r < in.size(); ++r) {
      const std::vector<std::string> a = Fields(in[r]), b = Fields(out[r]);
      ASSERT_EQ(b.size(), a.size()) << out[r];
      for (size_t f = 2; f < a.size(); ++f) EXPECT_EQ(b[f], a[f]) << "row " << r << " field " << f;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The header's fields.

// Where the curves are the record's own, every field of their channel lines is written as it
// was: phase, circuit, unit, skew, primary, secondary, P/S, and digital phase, circuit and
// normal state; a and b too where the type keeps the codes.
TEST(CmtdDataTypes, ChannelFieldsAreKept) {
  TempDir src;
  const std::string path = FloatRecord(src);
  const std::vector<std::string> in = HeaderLines(path);
  for (T type : {T::Ascii, T::Binary, T::Binary32, T::Float32}) {
    for (const TForm& form : kForms) {
      SCOPED_TRACE(std::string(CmtdDataTypeName(type)) + " " + FormName(form));
      auto w = Open(path);
      ASSERT_TRUE(w);
      TempDir dir;
      const std::vector<std::string> out = HeaderLines(Save(*w, dir.File("c.cfg"), type, form));
      ASSERT_GE(out.size(), 5u);
      for (size_t line : {2u, 3u}) {
        const std::vector<std::string> a = Fields(in[line]), b = Fields(out[line]);
        ASSERT_EQ(b.size(), 13u) << out[line];
        for (size_t f : {0u, 1u, 2u, 3u, 4u, 7u, 10u, 11u, 12u})
          EXPECT_EQ(b[f], a[f]) << "line " << line << " field " << f;
        if (type == T::Float32 || type == T::Ascii) {
          EXPECT_EQ(b[5], a[5]);
          EXPECT_EQ(b[6], a[6]);
        }
      }
      EXPECT_EQ(out[4], in[4]);
    }
  }
}

// The stamps of a trigger that could not be the time origin (a recorder whose clock was not
// set): the trigger line as the file had it, the first sample's to the microsecond, and the
// record reopens the same.
TEST(CmtdDataTypes, AnUnusableTriggerIsWrittenAsItWas) {
  TempDir src;
  src.Write("t.dat", "1,0,10,1\r\n2,1000,20,0\r\n3,2000,-30,1\r\n");
  const std::string path = src.Write("t.cfg",
                                     "Unset clock,7,1999\r\n"
                                     "2,1A,1D\r\n"
                                     "1,U,,,V,0.25,0,0,-32767,32767,1,1,P\r\n"
                                     "1,Trip,,,0\r\n"
                                     "50\r\n"
                                     "1\r\n"
                                     "1000,3\r\n"
                                     "15/03/2024,10:20:30.654321\r\n"
                                     "01/01/1970,00:00:07.000250\r\n"
                                     "ASCII\r\n"
                                     "1\r\n");
  auto w = Open(path);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Warnings().size(), 1u);
  for (T type : {T::Ascii, T::Binary, T::Float32}) {
    for (const TForm& form : kForms) {
      SCOPED_TRACE(std::string(CmtdDataTypeName(type)) + " " + FormName(form));
      TempDir dir;
      const std::string saved = Save(*w, dir.File("c.cfg"), type, form);
      const std::vector<std::string> out = HeaderLines(saved);
      const size_t t = TypeLine(out);
      EXPECT_EQ(out[t - 2], "15/03/2024,10:20:30.654321");
      EXPECT_EQ(out[t - 1], "01/01/1970,00:00:07.000250");
      auto again = Open(saved);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->Warnings(), w->Warnings());
      ExpectSameValues(*w, *again, TKeep::Exact);
      // A second save of the reopened record writes the same stamps again.
      const std::vector<std::string> twice =
          HeaderLines(Save(*again, dir.File("d.cfg"), type, form));
      EXPECT_EQ(twice[TypeLine(twice) - 2], out[t - 2]);
      EXPECT_EQ(twice[TypeLine(twice) - 1], out[t - 1]);
    }
  }
}

// A window that was not read from a COMTRADE file writes its stamps as the window has them.
TEST(CmtdDataTypes, AWindowWithoutAHeaderWritesItsOwnStamp) {
  auto w = tavlon::test::MakeWindow({{JelTip_valos, "U", {1, 2, 3}, {-2, -1, 0}}});
  TempDir dir;
  const std::vector<std::string> out =
      HeaderLines(Save(*w, dir.File("c.cfg"), T::Binary, kForms[0]));
  const size_t t = TypeLine(out);
  EXPECT_EQ(out[t - 2], "06/05/2024,07:08:09.098000");
  EXPECT_EQ(out[t - 1], "06/05/2024,07:08:09.100000");
}

// A header read as UTF-8 is written as UTF-8, also where every character has a place in the
// legacy code page (a degree sign would be one byte there, which other readers take for
// broken UTF-8).
TEST(CmtdDataTypes, AUtf8HeaderStaysUtf8) {
  TempDir src;
  src.Write("u.dat", "1,0,10\r\n2,1000,20\r\n");
  const std::string path = src.Write("u.cfg",
                                     "Station \xC3\x81,7,1999\r\n"
                                     "1,1A,0D\r\n"
                                     "1,Temperature,,,\xC2\xB0"
                                     "C,0.25,0,0,-32767,32767,1,1,P\r\n"
                                     "50\r\n"
                                     "1\r\n"
                                     "1000,2\r\n"
                                     "15/03/2024,10:20:30.000000\r\n"
                                     "15/03/2024,10:20:30.000000\r\n"
                                     "ASCII\r\n"
                                     "1\r\n");
  auto w = Open(path);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ZirCurves().Items(0).Units(),
            "\xC2\xB0"
            "C");
  for (const TForm& form : kForms) {
    SCOPED_TRACE(FormName(form));
    TempDir dir;
    const std::string saved = Save(*w, dir.File("c.cfg"), T::Ascii, form);
    std::string header;
    for (const std::string& l : HeaderLines(saved)) header += l + "\n";
    EXPECT_TRUE(IsValidUtf8(header));
    EXPECT_NE(header.find("Station \xC3\x81,"), std::string::npos);
    EXPECT_NE(header.find(",\xC2\xB0"
                          "C,"),
              std::string::npos);
    auto again = Open(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ZirCurves().Items(0).Units(),
              "\xC2\xB0"
              "C");
    EXPECT_EQ(again->AllomasNev(), "Station \xC3\x81");
  }
}

// ---------------------------------------------------------------------------------------------
// The combined file.

// Its sections in order, the binary data section with its byte count (rows times the row's
// bytes, and exactly what follows the marker), the side file's format inside it.
TEST(CmtdDataTypes, CombinedFileLayout) {
  const struct {
    T type;
    const char* marker;
    size_t rowBytes;  // 3 analog channels, 2 digital ones
  } cases[] = {{T::Ascii, "--- file type: DAT ASCII ---", 0},
               {T::Binary, "--- file type: DAT BINARY: ", 8 + 3 * 2 + 2},
               {T::Binary32, "--- file type: DAT BINARY: ", 8 + 3 * 4 + 2},
               {T::Float32, "--- file type: DAT BINARY: ", 8 + 3 * 4 + 2}};
  TempDir src;
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 3, 2, 1000, 0.1);
  ASSERT_EQ(gen::WriteRecord(plan, src.File("r.cfg")), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(CmtdDataTypeName(c.type));
    auto w = Open(src.File("r.cfg"));
    ASSERT_TRUE(w);
    w->ZirCurves().Items(0).SetPen({0x123456, 2});
    w->SetCurves(true);
    TempDir dir;
    const std::string saved = Save(*w, dir.File("r.cfg"), c.type, {false, true});
    EXPECT_EQ(saved, dir.File("r.cff"));
    EXPECT_FALSE(FileExists(dir.File("r.cfg")));
    const std::string bytes = Slurp(saved);
    std::vector<std::string> markers;
    size_t pos = 0, dataStart = 0;
    while ((pos = bytes.find("--- file type:", pos)) != std::string::npos) {
      const size_t end = bytes.find("\r\n", pos);
      ASSERT_NE(end, std::string::npos);
      markers.push_back(bytes.substr(pos, end - pos));
      dataStart = end + 2;
      if (markers.back().find("DAT") != std::string::npos) break;
      pos = end;
    }
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0], "--- file type: CFG ---");
    EXPECT_EQ(markers[1], "--- file type: INF ---");
    EXPECT_EQ(markers[2], "--- file type: HDR ---");
    EXPECT_EQ(markers[3].rfind(c.marker, 0), 0u) << markers[3];
    EXPECT_EQ(bytes.rfind("--- file type: CFG ---\r\n", 0), 0u);
    const size_t rows = static_cast<size_t>(w->ZirCurves().Items(0).PointCount());
    if (c.rowBytes > 0) {
      EXPECT_EQ(markers[3], std::string(c.marker) + std::to_string(rows * c.rowBytes) + " ---");
      EXPECT_EQ(bytes.size() - dataStart, rows * c.rowBytes);
    } else {
      EXPECT_EQ(SplitLines(bytes.substr(dataStart)).size(), rows);
    }
    auto again = Open(saved);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Formatted());
    EXPECT_EQ(again->ZirCurves().Items(0).Pen().Color, 0x123456);
    ExpectSameValues(*w, *again, TKeep::Exact);
  }
}

// ---------------------------------------------------------------------------------------------
// The save options of a record window.

TEST(CmtdDataTypes, SaveOptionsChooseTypeAndCombinedFile) {
  TempDir dir;
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Float32, 2, 1, 1000, 0.05);
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("r.cfg")), "");
  auto w = Open(dir.File("r.cfg"));
  ASSERT_TRUE(w);

  // The default type is BINARY.
  ASSERT_TRUE(w->SaveAs(dir.File("plain.cfg"), TSaveOptions()).Saved);
  std::vector<std::string> cfg = HeaderLines(dir.File("plain.cfg"));
  EXPECT_EQ(cfg[TypeLine(cfg)], "BINARY");

  // A combined save under a header's name writes the .cff beside it, of revision 2013
  // whatever the revision asked, and the window takes its name.
  TSaveOptions combined;
  combined.DataType = T::Float32;
  combined.Combined = true;
  const TSaveReport r = w->SaveAs(dir.File("one.cfg"), combined);
  ASSERT_TRUE(r.Saved) << r.Text;
  EXPECT_EQ(w->FajlNev(), dir.File("one.cff"));
  EXPECT_FALSE(FileExists(dir.File("one.cfg")));
  cfg = HeaderLines(dir.File("one.cff"));
  EXPECT_EQ(Fields(cfg[0]).back(), "2013");
  EXPECT_EQ(cfg[TypeLine(cfg)], "FLOAT32");
  auto again = Open(dir.File("one.cff"));
  ASSERT_TRUE(again);
  ExpectSameValues(*w, *again, TKeep::Exact);

  // A combined file beside a header of another name is asked about; declined, nothing is
  // written and the window keeps its name.
  ASSERT_TRUE(w->SaveAs(dir.File("two.cfg"), TSaveOptions()).Saved);
  dir.Write("two.cff", "another record");
  std::vector<std::string> asked;
  combined.Confirm = [&asked](const std::string& q) {
    asked.push_back(q);
    return false;
  };
  const TSaveReport declined = w->Save(combined);
  EXPECT_FALSE(declined.Saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(dir.File("two.cff")), std::string::npos);
  EXPECT_EQ(Slurp(dir.File("two.cff")), "another record");
  EXPECT_EQ(w->FajlNev(), dir.File("two.cfg"));
  combined.Confirm = [](const std::string&) { return true; };
  ASSERT_TRUE(w->Save(combined).Saved);
  EXPECT_EQ(w->FajlNev(), dir.File("two.cff"));
  // Saved again under its own combined name, nothing is asked.
  combined.Confirm = nullptr;
  EXPECT_TRUE(w->Save(combined).Saved);
}
