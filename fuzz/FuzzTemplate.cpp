// Fuzzes the applying of a format template: the input is the bytes of a template file, applied
// to a small record window (four analog and two digital channels) with the check first, and
// then once more without it, as a template whose identifiers occur twice would be. An applied
// template leaves every curve in exactly one strip; one that is refused leaves the window as it
// was.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "recordwindow/MDIChild.h"

namespace {

std::unique_ptr<tavlon::TMDIChild> SmallWindow() {
  using namespace tavlon;
  TLoadedRecord rec;
  rec.FileName = "/nowhere/small.cfg";
  rec.AllomasNev = "Station";
  rec.MintaIdo = TRogzIdo{2024, 5, 6, 7, 8, 9, 100};
  rec.LineFrek.SetLineFrekStr("50");
  for (int i = 0; i < 6; ++i) {
    const bool analog = i < 4;
    std::vector<double> values, times;
    for (int s = 0; s < 40; ++s) {
      times.push_back(s * 0.5);
      values.push_back(analog ? 100 * (i + 1) * std::sin(s * 0.3 + i) : ((s / (5 + i)) % 2));
    }
    TZirCurve& c = rec.Curves->Add();
    c.SetJelTip(analog ? JelTip_valos : JelTip_digit);
    c.SetSamples(values, times, {});
    c.SetName((analog ? "A" : "D") + std::to_string(i + 1));
    c.SetUnits(analog ? "kV" : "");
    c.SetRogzIdo(rec.MintaIdo);
    c.SetJelID(static_cast<uint16_t>(i + 1));
    c.SetMinMaxValue(analog ? 100.0 * (i + 1) : 1);
    c.SetJelNagyitas(100);
  }
  rec.EredetiJelDb = rec.JelIDMax = 6;
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(640, 400);
  w->Adopt(std::move(rec));
  return w;
}

// The curves by identifier and name, in the collection's order.
std::vector<std::string> Curves(const tavlon::TMDIChild& w) {
  std::vector<std::string> v;
  for (int i = 0; i < w.ZirCurves().Count(); ++i)
    v.push_back(std::to_string(w.ZirCurves().Items(i).JelID()) + " " +
                w.ZirCurves().Items(i).Name());
  return v;
}

void Apply(tavlon::TMDIChild& w, const std::string& path) {
  const std::vector<std::string> before = Curves(w);
  if (!w.ZasBeolvFromIni(path)) {
    if (Curves(w) != before) __builtin_trap();
    return;
  }
  std::set<const tavlon::TZirCurve*> shown;
  for (const auto& g : w.ZirGraphs())
    for (int i = 0; i < g->CurveCount(); ++i)
      if (!shown.insert(g->ZirCurve(i)).second) __builtin_trap();
  if (shown.size() != static_cast<size_t>(w.ZirCurves().Count())) __builtin_trap();
  for (int i = 0; i < w.ZirCurves().Count(); ++i)
    if (shown.count(&w.ZirCurves().Items(i)) == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    static const std::string p =
        ScratchDir() + "/tavlon-fuzz-template-" + std::to_string(getpid()) + ".inf";
    std::atexit([] { std::remove(p.c_str()); });
    return p;
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto w = SmallWindow();
  if (w->InfFileCheck(path).empty()) Apply(*w, path);
  auto unchecked = SmallWindow();
  Apply(*unchecked, path);
  return 0;
}
