// Costs that must grow in proportion to the data, measured as ratios within one run. The
// growth cases do the work at a small and at a large size in every iteration and report the
// cost per item (channel, section) at the large size against the small one: 1 is linear, 4
// is a cost that grows with the square of a fourfold size. Goal for each: at most 1.5 (the
// large cases no longer fit in the processor's caches, which alone shows as up to about 1.3).
//
//   Convert    open a record of 10 000 / 40 000 analog channels (100 samples each, BINARY)
//              in a record window and save it as COMTRADE, as `tavlon-cli convert` does.
//              The counters give the seconds, at 40 000 channels, of reading the record (as
//              `tavlon-cli info` reads it, before it prints), of opening it in a window and
//              of the whole conversion.
//   SaveZav    the same records of 4 000 / 16 000 channels saved as ZAV.
//   Template   a template of 10 000 / 40 000 curve sections (every channel, in reverse
//              order) applied to a record of as many channels, and a chain of 1 000 / 4 000
//              calculated curves listed last first applied to a record of six.
//   IniFiles   the hundred rules of a .dim units file, and the settings, read from a file of
//              30 MB (UTF-16, the keys asked for after a large section of others), against
//              reading and decoding the file once. Goal: at most 2 each (a reading of the
//              file for every key read made it hundreds).
//
//   build/bench/linear_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/TempDir.h"
#include "curves/KepzettGorbe.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/DimFrm.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZavFile.h"
#include "shell/OptionsDlg.h"
#include "support/FileNames.h"
#include "support/KxIniFile.h"
#include "support/TextFileCodec.h"

namespace {

using tavlon::test::TempDir;

TempDir& Dir() {
  static TempDir dir;
  return dir;
}

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A record of n analog channels of 100 samples, made once.
std::string Record(int n) {
  const std::string path = Dir().File("r" + std::to_string(n) + ".cfg");
  if (!std::filesystem::exists(path))
    tavlon::gen::WriteRecord(
        tavlon::gen::SimplePlan(tavlon::gen::DataType::Binary, n, 0, 1000, 0.1), path);
  return path;
}

std::unique_ptr<tavlon::TMDIChild> Open(const std::string& path) {
  auto w = std::make_unique<tavlon::TMDIChild>();
  w->SetCurveAreaSize(1200, 700);
  if (!w->CfgMegnyit(path).empty()) return nullptr;
  return w;
}

// Reports the cost per item at the large size against the small one.
void Growth(benchmark::State& state, double small, double smallItems, double large,
            double largeItems) {
  state.counters["growth"] = (large / largeItems) / (small / smallItems);
  state.SetIterationTime(small + large);
}

void Convert(benchmark::State& state) {
  const std::string small = Record(10000), large = Record(40000);
  const std::string out = Dir().File("out.cfg");
  double open = 0;
  auto convert = [&](const std::string& path) {
    return Seconds([&] {
      std::unique_ptr<tavlon::TMDIChild> w;
      open = Seconds([&] { w = Open(path); });
      if (!w || !w->SaveAs(out, tavlon::TSaveOptions()).Saved) std::abort();
    });
  };
  for (auto _ : state) {
    const double t10 = convert(small), t40 = convert(large);
    const double read = Seconds([&] {
      tavlon::TCfgAdat2 rec(large);
      if (!rec.CmtdFilesRead().empty()) std::abort();
      rec.LoadZavInf();
    });
    state.counters["read_s"] = read;
    state.counters["open_s"] = open;
    state.counters["convert_s"] = t40;
    Growth(state, t10, 10000, t40, 40000);
  }
}
BENCHMARK(Convert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void SaveZav(benchmark::State& state) {
  auto small = Open(Record(4000)), large = Open(Record(16000));
  if (!small || !large) {
    state.SkipWithError("record");
    return;
  }
  const std::string out = Dir().File("out.zav");
  auto save = [&](tavlon::TMDIChild& w) {
    return Seconds([&] {
      if (!tavlon::ZavMent(w, out, 100, {}).Saved) std::abort();
    });
  };
  for (auto _ : state) {
    const double t4 = save(*small), t16 = save(*large);
    Growth(state, t4, 4000, t16, 16000);
  }
}
BENCHMARK(SaveZav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A template as the program writes one: `channels` plain sections in reverse order, then
// `chain` calculated curves, each the one before plus 1, listed last first.
std::string Template(const std::string& name, int orig, int channels, int chain) {
  const std::string path = Dir().File(name);
  if (std::filesystem::exists(path)) return path;
  tavlon::TKxInfFileW inf{std::string()};
  inf.Rename(path, false);
  using tavlon::kInfChannel, tavlon::kInfSample, tavlon::InfSection;
  inf.WriteInteger(kInfSample, "FmtFileByte", 12);
  inf.WriteInteger(kInfSample, "FileTip", 0);
  inf.WriteInteger(kInfSample, "ChCount", channels + chain);
  inf.WriteInteger(kInfSample, "OrigChCount", orig);
  inf.WriteInteger(kInfSample, "IDMax", orig + chain);
  int32_t n = 0;
  for (int id = channels; id >= 1; --id, ++n) {
    const std::string section = InfSection(kInfChannel, n);
    inf.WriteInteger(section, "ChID", id);
    inf.WriteInteger(section, "Typ", 1);
    inf.WriteInteger(section, "NotVisible", id % 5 == 0 ? 1 : 0);
  }
  for (int j = chain; j >= 1; --j, ++n) {
    const std::string section = InfSection(kInfChannel, n);
    inf.WriteInteger(section, "ChID", orig + j);
    inf.WriteInteger(section, "Typ", 1);
    inf.WriteString(section, "Calc",
                    std::to_string(tavlon::ktHozzaadas) + "," +
                        std::to_string(j == 1 ? 1 : orig + j - 1) + ",0,1,0,0");
  }
  inf.UpdateFile();
  return path;
}

double Apply(const std::string& record, const std::string& tpl) {
  auto w = Open(record);
  if (!w) std::abort();
  return Seconds([&] {
    if (!w->InfFileCheck(tpl).empty() || !w->ZasBeolvFromIni(tpl)) std::abort();
  });
}

void TemplateSections(benchmark::State& state) {
  const std::string small = Template("s10k.inf", 10000, 10000, 0);
  const std::string large = Template("s40k.inf", 40000, 40000, 0);
  for (auto _ : state) {
    const double t10 = Apply(Record(10000), small), t40 = Apply(Record(40000), large);
    Growth(state, t10, 10000, t40, 40000);
  }
}
BENCHMARK(TemplateSections)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void TemplateChain(benchmark::State& state) {
  const std::string small = Template("c1k.inf", 6, 6, 1000);
  const std::string large = Template("c4k.inf", 6, 6, 4000);
  for (auto _ : state) {
    const double t1 = Apply(Record(6), small), t4 = Apply(Record(6), large);
    Growth(state, t1, 1000, t4, 4000);
  }
}
BENCHMARK(TemplateChain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// An INI file of about mb MB as the program writes one (UTF-16 with a mark, CR LF): a large
// section of other keys, then the units rules and the settings.
std::string IniFile(const std::string& name, double mb) {
  const std::string path = Dir().File(name);
  if (std::filesystem::exists(path)) return path;
  std::string text = "[Padding]\r\n";
  for (int i = 0; text.size() * 2 < mb * 1024 * 1024; ++i)
    text += "Key" + std::to_string(i) + "=Value number " + std::to_string(i) + "\r\n";
  text += "[Unit]\r\n";
  for (int n = 1; n <= tavlon::kMaxDimRules; ++n) {
    const std::string i = std::to_string(n);
    text += "OldUnit" + i + "=u" + i + "\r\nNewUnit" + i + "=v" + i + "\r\nMulti" + i + "=2\r\n";
  }
  text += "[DefSettings]\r\nDefAnalogHigh=200\r\n[Others]\r\nLinkPersistent=0\r\n";
  std::string bytes;
  tavlon::EncodeTextFile(text, tavlon::TTextEncoding::Utf16Le, bytes);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void IniFiles(benchmark::State& state) {
  const std::string path = IniFile("s30.ini", 30);
  for (auto _ : state) {
    // One reading of the file: its bytes, decoded.
    const double once = Seconds([&] {
      std::string bytes;
      if (!tavlon::ReadWholeFile(path, bytes) || tavlon::DecodeTextFile(bytes).empty())
        std::abort();
    });
    const double rules = Seconds([&] {
      std::vector<tavlon::TDimRule> read;
      if (!tavlon::LoadDimFile(path, read).empty() || read.size() != 100) std::abort();
    });
    const double settings = Seconds([&] {
      tavlon::TKxIniFile ini(path);
      tavlon::TOptionsDlg options(&ini, Dir().path() + "/");
      if (options.DefAnalogHigh() != 200) std::abort();
    });
    state.counters["rules_vs_read"] = rules / once;
    state.counters["settings_vs_read"] = settings / once;
    state.SetIterationTime(once + rules + settings);
  }
}
BENCHMARK(IniFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
