// tavlon-cli report: the PDF's text layer read back with poppler's tools holds the header, the
// analysis's numbers as `analyze` gives them and the page footers; pages are A4, the first
// portrait, the strip pages landscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "common/PdfTools.h"
#include "common/TempDir.h"
#include "print/FaultReport.h"
#include "recgen/FaultNetwork.h"
#include "recordwindow/MDIChild.h"
#include "shell/Language.h"
#include "support/Version.h"

using namespace tavlon;
using tavlon::test::Have;
using tavlon::test::PdfPageSizes;
using tavlon::test::PdfPageTexts;
using tavlon::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The numbers with a decimal point in a text ("-12.5", "3.25"), in their order.
std::vector<double> Numbers(const std::string& text) {
  // Collects numbers that have digits on both sides of a point. In "-12.5 A, 3 V, 2." only -12.5
  // is collected: 3 has no point and "2." has no digit after it.
  std::vector<double> out;
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (size_t i = 0; i < text.size();) {
    if (!digit(i)) {
      ++i;
      continue;
    }
    // A minus sign counts only when it sits right before the first digit.
    size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i;
    while (digit(i)) ++i;
    if (i < text.size() && text[i] == '.' && digit(i + 1)) {
      ++i;
      while (digit(i)) ++i;
      out.push_back(std::stod(text.substr(start, i - start)));
    }
  }
  return out;
}

// Runs the report command in-process against a scratch home. It skips when poppler's pdftotext or
// pdfinfo is missing.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("pdftotext") || !Have("pdfinfo"))
      GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed to read the PDF back";
    // The old HOME is kept so that TearDown can put it back.
    const char* old = std::getenv("HOME");
    oldHome_ = old ? old : "";
    setenv("HOME", home_.path().c_str(), 1);
    // With XDG_CONFIG_HOME unset, settings are looked for under the scratch HOME.
    unsetenv("XDG_CONFIG_HOME");
    // Points the program at the test's catalogues, so --lang finds its translations.
    setenv("TAVLON_LOCALE_DIR", TAVLON_LOCALE_DIR, 1);
  }
  void TearDown() override {
    // The language is set back to English, so a test that ran with --lang leaves later tests
    // unaffected.
    SetCurrentLanguage(TAVLON_LOCALE_DIR, "en");
    setenv("HOME", oldHome_.c_str(), 1);
  }

  // argv holds only the arguments, with no program name in front. The arguments are taken by value
  // so that data() gives writable char pointers. Callers that pass no err ignore the messages.
  static int Run(std::vector<std::string> args, std::string* err = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, errors;
    const int status = cli::RunReport(static_cast<int>(argv.size()), argv.data(), out, errors);
    if (err) *err = errors.str();
    return status;
  }
  // The analysis of the same record, so the report's numbers can be checked against what analyze
  // prints.
  static nlohmann::json Analyze(const std::string& cfg) {
    std::string path = cfg;
    char* argv[] = {path.data()};
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunAnalyze(1, argv, out, err), 0) << err.str();
    return nlohmann::json::parse(out.str());
  }

  // The scratch home lives as long as the fixture and stands in for HOME throughout each test.
  TempDir home_;
  std::string oldHome_;
};

}  // namespace

TEST_F(Report, TheTextLayerHoldsTheAnalysisAndTheFooters) {
  TempDir dir;
  gen::FaultCase c;
  c.type = gen::FaultType::AG;
  c.inceptionMs = 12.5;
  c.dataType = gen::DataType::Binary;
  const std::string cfg = dir.File("fault.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  // Analyzed before the report is made; the numbers the page must show come from this JSON.
  const nlohmann::json analysis = Analyze(cfg);
  ASSERT_EQ(analysis["events"].size(), 1u);
  const nlohmann::json& event = analysis["events"][0];

  const std::string pdf = dir.File("report.pdf");
  std::string err;
  ASSERT_EQ(Run({cfg, pdf}, &err), 0) << err;
  const std::vector<std::string> pages = PdfPageTexts(pdf);
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (const std::string& p : pages) all += p;

  // The header and the table, as text.
  EXPECT_NE(pages[0].find("Fault Report"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Synthetic 110kV"), std::string::npos);
  EXPECT_NE(pages[0].find("fault.cfg"), std::string::npos);
  EXPECT_NE(pages[0].find("4000 Hz"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find(" AG "), std::string::npos);
  char inception[32];
  // The inception is searched for as printed with three decimals.
  std::snprintf(inception, sizeof inception, "%.3f", event["inception_ms"].get<double>());
  EXPECT_NE(pages[0].find(inception), std::string::npos) << inception << "\n" << pages[0];
  const double current = event["fault_current_rms"]["A"].get<double>();
  const std::vector<double> numbers = Numbers(pages[0]);
  // A tolerance of 0.006 admits the fault current printed to two decimals, since rounding moves a
  // value by at most 0.005.
  EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(),
                          [current](double v) { return std::abs(v - current) <= 0.006; }))
      << current << "\n"
      << pages[0];
  EXPECT_NE(pages[0].find("V1"), std::string::npos) << "the sequence components";

  // The strips page shows the role channels by name, the markers' boxes beside them.
  EXPECT_NE(pages[1].find("IA"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("TRIP"), std::string::npos) << pages[1];

  // Every page's footer: its number of all, the program and its version.
  const std::string product = std::string("Tavlon ") + kTavlonVersion;
  // Each footer carries its own page number out of the total, found only once all pages are laid
  // out.
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string footer =
        "Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
    EXPECT_NE(pages[i].find(footer), std::string::npos) << footer << "\n" << pages[i];
    EXPECT_NE(pages[i].find(product), std::string::npos) << i;
  }

  // A4: the first page portrait, the strips landscape.
  const auto sizes = PdfPageSizes(pdf, pages.size());
  ASSERT_EQ(sizes.size(), pages.size());
  // A4 in points is 595.3 by 841.9. The first page is portrait; the last, a strip page, has the
  // sides swapped.
  EXPECT_NEAR(sizes[0].first, 595.3, 1.0);
  EXPECT_NEAR(sizes[0].second, 841.9, 1.0);
  EXPECT_NEAR(sizes.back().first, 841.9, 1.0);
  EXPECT_NEAR(sizes.back().second, 595.3, 1.0);
}

TEST_F(Report, ARecordWithoutAFaultSaysSoAndShowsItsStrips) {
  TempDir dir;
  gen::FaultCase c;
  // Load only, with no fault. With --cycles 5 the report is exactly the summary page and one strip
  // page.
  c.kind = gen::EventKind::LoadOnly;
  const std::string cfg = dir.File("quiet.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  const std::string pdf = dir.File("quiet.pdf");
  std::string err;
  ASSERT_EQ(Run({cfg, pdf, "--cycles", "5"}, &err), 0) << err;
  const std::vector<std::string> pages = PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("No fault found."), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("VA"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("Page 2 of 2"), std::string::npos) << pages[1];
}

// The interface language chosen: texts the catalogue holds come out translated.
TEST_F(Report, FollowsTheLanguageGiven) {
  TempDir dir;
  gen::FaultCase c;
  const std::string cfg = dir.File("fault.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  const std::string pdf = dir.File("hu.pdf");
  std::string err;
  ASSERT_EQ(Run({cfg, pdf, "--lang", "hu"}, &err), 0) << err;
  const std::vector<std::string> pages = PdfPageTexts(pdf);
  ASSERT_FALSE(pages.empty());
  // The Hungarian label must appear and the English one must be gone from the first page.
  EXPECT_NE(pages[0].find("Indítási időpont:"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("Trigger time:"), std::string::npos);
}

// Failures keep an older report whole and leave nothing beside it; wrong options are status 2.
TEST_F(Report, FailuresKeepTheOldFile) {
  TempDir dir;
  gen::FaultCase c;
  const std::string cfg = dir.File("fault.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  const std::string pdf = dir.File("kept.pdf");
  ASSERT_EQ(Run({cfg, pdf}), 0);
  std::ifstream in(pdf, std::ios::binary);
  // The whole first report, byte for byte, to compare after every failed run.
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(before.size(), 1000u);

  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{dir.File("missing.cfg"), pdf}, 1},
      {{cfg, pdf, "--roles", "VA=99"}, 2},
      {{cfg, pdf, "--roles", "XX=1"}, 2},
      {{cfg, pdf, "--cycles", "-1"}, 2},
      {{cfg, pdf, "--cycles"}, 2},
      {{cfg, pdf, "--line", "1,2,3"}, 2},
      {{cfg, pdf, "--line", "0.03,0.3,0.1,1,100", "--other-end", dir.File("none.cfg")}, 1},
      {{cfg, pdf, "--lang", "xx"}, 2},
      {{cfg, dir.File("no/such/folder/x.pdf")}, 1},
  };
  for (const Case& k : cases) {
    std::string err;
    EXPECT_EQ(Run(k.args, &err), k.status) << ::testing::PrintToString(k.args);
    EXPECT_FALSE(err.empty());
  }
  std::ifstream again(pdf, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
  // No failure has touched the existing report.
  EXPECT_TRUE(after == before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // Sorted because directory iteration order is unspecified. The exact list shows that no
  // temporary or partial file is left beside the report.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fault.cfg", "fault.dat", "fault.expected.json",
                                             "kept.pdf"}));
}

// The last cell of the events table's row of the first event: the distance, or nothing.
std::string DistanceCell(const std::string& page) {
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::vector<std::string> words;
    for (std::string w; cells >> w;) words.push_back(w);
    // "1 AG <inception> <clearing> <duration> <trip> <breaker A> <B> <C> [<distance>]"
    if (words.size() >= 9 && words[0] == "1" && words[1] == "AG")
      return words.size() == 10 ? words[9] : std::string();
  }
  return "?";
}

// With the line the distance column holds where the fault lies, from one end or from both;
// without it the column stays empty.
TEST_F(Report, TheDistanceColumnHoldsTheLocation) {
  TempDir dir;
  gen::FaultCase c;
  c.distance = 0.3;
  const std::string here = dir.File("s.cfg"), there = dir.File("r.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, here, gen::LineEnd::S), "");
  ASSERT_EQ(gen::WriteFaultRecord(c, there, gen::LineEnd::R), "");
  const double want = gen::Expected(c, gen::LineEnd::S).distanceKm;
  const std::string line =
      std::to_string(c.line.z1PerKm.real()) + "," + std::to_string(c.line.z1PerKm.imag()) + "," +
      std::to_string(c.line.z0PerKm.real()) + "," + std::to_string(c.line.z0PerKm.imag()) + "," +
      std::to_string(c.line.lengthKm);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    // A negative tolerance means the column must stay empty.
    double tolerance;  // km; negative: the column is empty
  } cases[] = {
      {"no line", {}, -1},
      {"one end", {"--line", line}, 0.01 * c.line.lengthKm},
      {"both ends", {"--line", line, "--other-end", there}, 0.005 * c.line.lengthKm},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One output path serves every case, so each run overwrites the report before it is read.
    const std::string pdf = dir.File("located.pdf");
    std::vector<std::string> args = {here, pdf};
    args.insert(args.end(), k.options.begin(), k.options.end());
    std::string err;
    ASSERT_EQ(Run(args, &err), 0) << err;
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    const std::string cell = DistanceCell(pages[0]);
    if (k.tolerance < 0) {
      EXPECT_EQ(cell, "") << pages[0];
    } else {
      ASSERT_FALSE(cell.empty() || cell == "?") << pages[0];
      EXPECT_NEAR(std::stod(cell), want, k.tolerance) << pages[0];
    }
  }
  std::string err;
  // --other-end without --line is a usage error. With the line, an unreadable other end is status
  // 1.
  EXPECT_EQ(Run({here, dir.File("x.pdf"), "--other-end", there}, &err), 2) << "without --line";
  EXPECT_EQ(Run({here, dir.File("x.pdf"), "--line", line, "--other-end", dir.File("no.cfg")}, &err),
            1);
}

// A located fault gets its R-X diagram, with the zones of a zones file and whether the fault
// lies in them; without the line there is none; a zones file with a mistake stops the report.
TEST_F(Report, LocatedFaultsHaveTheirRxDiagram) {
  TempDir dir;
  gen::FaultCase c;
  c.distance = 0.5;  // the line is 3 + j30 ohm: the fault near 1.5 + j15
  const std::string cfg = dir.File("s.cfg");
  ASSERT_EQ(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S), "");
  const std::string line = "0.03,0.3,0.1,1,100";
  const std::string zones =
      dir.Write("relay.zones",
                "mho Z1 reach=24 angle=84\nquad Z2 x=36 r=15 angle=84 dir=-15,115\n"
                "mho Z9 reach=5 angle=84\n");
  const std::string pdf = dir.File("rx.pdf");
  std::string err;
  ASSERT_EQ(Run({cfg, pdf, "--line", line, "--zones", zones}, &err), 0) << err;
  std::string text;
  for (const std::string& page : PdfPageTexts(pdf)) text += page;
  EXPECT_NE(text.find("R-X diagram of event 1 (AG)"), std::string::npos) << text;
  EXPECT_NE(text.find("The fault impedance lies in Z1, Z2."), std::string::npos) << text;
  EXPECT_NE(text.find("Line 100.0 km"), std::string::npos) << text;

  // The same PDF is rewritten without --line, and the diagram must be gone.
  ASSERT_EQ(Run({cfg, pdf}, &err), 0) << err;
  text.clear();
  for (const std::string& page : PdfPageTexts(pdf)) text += page;
  EXPECT_EQ(text.find("R-X diagram"), std::string::npos) << "no line, no diagram";

  const std::string bad = dir.Write("bad.zones", "mho Z1 reach=24 angle=84\nmho Z2 angle=84\n");
  EXPECT_EQ(Run({cfg, dir.File("x.pdf"), "--line", line, "--zones", bad}, &err), 2);
  EXPECT_NE(err.find("line 2: a mho zone needs reach="), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir.File("x.pdf")));
}

namespace {

// A printer that keeps what is drawn: every text with its box, page by page, measured as a
// fixed-pitch font would be.
struct Text {
  // A drawn text's box in printer pixels, as the recording canvas measures it.
  int x, y, width, height;
  std::string text;
};
struct DrawnPage {
  bool landscape = false;
  std::vector<Text> texts;
};

// Drawing calls other than text do nothing; each text is appended to the latest page with its box.
// For example, "Page 1 of 5" in the normal face is 11 × 19 = 209 wide and 2 × 19 + 4 = 42 high.
class RecordingCanvas : public TCanvas {
 public:
  explicit RecordingCanvas(std::vector<DrawnPage>& pages) : pages_(pages) {}
  TCanvasPen Pen() const override { return pen_; }
  void SetPen(const TCanvasPen& pen) override { pen_ = pen; }
  TCanvasColor BrushColor() const override { return brush_; }
  void SetBrushColor(TCanvasColor color) override { brush_ = color; }
  TCanvasColor FontColor() const override { return font_; }
  void SetFontColor(TCanvasColor color) override { font_ = color; }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(int, int, int, int) override {}
  void Rectangle(int, int, int, int) override {}
  // Appends to the last page, so the report must open a page with NewPage before it draws any
  // text.
  void TextOut(int x, int y, const std::string& text) override {
    pages_.back().texts.push_back({x, y, TextWidth(text), TextHeight(text), text});
  }
  void TextOutClipped(int left, int top, int right, int bottom, int x, int y,
                      const std::string& text) override {
    // The recorded box is the text's box cut to the clip rectangle, so clipped text is checked
    // only where it shows.
    const int l = std::max(x, left), r = std::min(x + TextWidth(text), right);
    const int t = std::max(y, top), b = std::min(y + TextHeight(text), bottom);
    pages_.back().texts.push_back({l, t, r - l, b - t, text});
  }
  void TextRect(int left, int top, int right, int bottom, const std::string& text) override {
    TextOutClipped(left, top, right, bottom, left, top, text);
  }
  int TextWidth(const std::string& text) override {
    return static_cast<int>(text.size()) * Pitch();
  }
  int TextHeight(const std::string&) override { return 2 * Pitch() + 4; }
  void SetFont(TCanvasFont font) override { face_ = font; }
  void Save() override {}
  void Restore() override {}
  void Translate(int, int) override {}
  void IntersectClip(int, int, int, int) override {}

 private:
  // Pixels per character: 22 for bold, 16 for value boxes and 19 for every other face.
  int Pitch() const {
    return face_ == TCanvasFont::Bold ? 22 : face_ == TCanvasFont::ValueBox ? 16 : 19;
  }
  std::vector<DrawnPage>& pages_;
  TCanvasPen pen_;
  TCanvasColor brush_ = 0xFFFFFF, font_ = 0;
  TCanvasFont face_ = TCanvasFont::Normal;
};

// A4 at 300 dpi, whose pages never fail to open. Pictures are not drawn, and their texts measure 7
// pixels per character by 13 high.
class RecordingPrinter : public TReportPrinter {
 public:
  bool NewPage(bool landscape) override {
    pages.push_back(DrawnPage{landscape, {}});
    return true;
  }
  int PortraitWidth() override { return 2480; }  // A4 at 300 dpi
  int PortraitHeight() override { return 3508; }
  int Dpi() override { return 300; }
  TCanvas& Canvas() override { return canvas_; }
  void DrawPicture(int, int, int, int, int, int, const std::function<void(TCanvas&)>&) override {}
  TTextMeasureFn PictureTextMeasure() override {
    return [](const std::string& s) { return TTextExtent{static_cast<int>(s.size()) * 7, 13}; };
  }
  std::vector<DrawnPage> pages;

 private:
  // Binds to pages, which is declared above it and so exists first.
  RecordingCanvas canvas_{pages};
};

// Matches a whole recorded text, not a part of one.
bool Holds(const DrawnPage& page, const std::string& text) {
  return std::any_of(page.texts.begin(), page.texts.end(),
                     [&text](const Text& t) { return t.text == text; });
}

}  // namespace

// More events than a page holds: the table goes on over the next pages with its header again,
// every event gets its phasors, nothing runs into the footer or off the paper, and every page
// numbers itself of all.
TEST(ReportLayout, ManyEventsFlowOverPages) {
  // Seventy events alternate AG and BC, 100 ms apart, each cleared 60 ms after inception. That is
  // enough to push the times table past one page.
  analysis::AnalysisResult result;
  result.statedHz = result.measuredHz = result.usedHz = 50;
  constexpr int kEvents = 70;
  for (int k = 0; k < kEvents; ++k) {
    analysis::FaultEvent e;
    e.type = k % 2 ? analysis::FaultType::BC : analysis::FaultType::AG;
    e.inceptionMs = 100.0 * k;
    e.clearingMs = e.inceptionMs + 60;
    e.faultCurrent = {2000.0 + k, 300, 250, 1900};
    for (int r = 0; r < analysis::kAnalogRoleCount; ++r)
      e.phasors[static_cast<size_t>(r)] = std::polar(100.0 + r, 0.7 * r);
    e.voltageSequence = {{1, 0}, {60, 0}, {2, 1}};
    e.currentSequence = {{600, 0}, {700, -300}, {650, 10}};
    result.events.push_back(e);
  }
  TMDIChild window;
  RecordingPrinter printer;
  TFaultReportOptions options;
  options.fileName = "many.cfg";
  options.made = "now";
  ASSERT_EQ(PrintFaultReport(window, result, options, printer), "");

  const size_t n = printer.pages.size();
  ASSERT_GT(n, 3u);
  // The footer's top edge is the paper height less 9 mm and 1 mm at 300 dpi: 3508 − 106 − 12 =
  // 3390 pixels.
  const int footerTop = 3508 - static_cast<int>(std::lround(9.0 * 300 / 25.4)) -
                        static_cast<int>(std::lround(1.0 * 300 / 25.4));
  int tablePages = 0;
  std::set<std::string> phasorTitles;
  for (size_t i = 0; i < n; ++i) {
    const DrawnPage& page = printer.pages[i];
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_FALSE(page.landscape);
    EXPECT_TRUE(Holds(page, "Page " + std::to_string(i + 1) + " of " + std::to_string(n)));
    EXPECT_TRUE(Holds(page, std::string("Tavlon ") + kTavlonVersion));
    EXPECT_TRUE(Holds(page, "now"));
    for (const Text& t : page.texts) {
      EXPECT_GE(t.x, 0) << t.text;
      EXPECT_LE(t.x + t.width, 2480) << t.text;
      const bool footer =
          t.text == "now" || t.text.rfind("Page ", 0) == 0 || t.text.rfind("Tavlon ", 0) == 0;
      // Footer texts are the only ones allowed below the footer's top.
      if (!footer) {
        EXPECT_LE(t.y + t.height, footerTop) << t.text;
      }
      // A distinct title for every event shows that each one got its phasors.
      if (t.text.find("phasors one cycle after inception") != std::string::npos)
        phasorTitles.insert(t.text);
    }
    // A page with rows of the times table starts them under the table's header.
    const bool rows = std::any_of(page.texts.begin(), page.texts.end(),
                                  [](const Text& t) { return t.text == "60.000"; });
    if (rows) {
      ++tablePages;
      EXPECT_TRUE(Holds(page, "Inception (ms)"));
    }
  }
  // Without a second table page, the repeated header would go untested.
  EXPECT_GT(tablePages, 1) << "the table fits one page: the test needs more events";
  EXPECT_EQ(phasorTitles.size(), static_cast<size_t>(kEvents));
  EXPECT_TRUE(Holds(printer.pages.front(), "Fault Report"));
  EXPECT_TRUE(Holds(printer.pages.front(), "many.cfg"));
}
