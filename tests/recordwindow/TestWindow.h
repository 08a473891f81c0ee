// A record window built straight from curves, as a loaded record would fill it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recordwindow/MDIChild.h"

namespace tavlon::test {

inline constexpr TRogzIdo kTrigger{2024, 5, 6, 7, 8, 9, 100};

struct TestCurve {
  TJelTip tip;
  std::string name;
  std::vector<double> values, times;
  std::vector<uint8_t> notValid = {};
  std::string units = "kV";  // analog curves only
};

// Each curve in a strip of its own, identifiers 1, 2, …, scale ±1, units kV for analog
// curves unless given.
inline std::unique_ptr<TMDIChild> MakeWindow(const std::vector<TestCurve>& curves,
                                             const TRecordWindowSettings& settings = {},
                                             const std::string& fileName = "/nowhere/orig.cfg") {
  TLoadedRecord rec;
  rec.FileName = fileName;
  rec.AllomasNev = "Station, A";
  rec.DevID = "Dev";
  rec.MintaIdo = kTrigger;
  rec.LineFrek.SetLineFrekStr("50");
  for (size_t i = 0; i < curves.size(); ++i) {
    const TestCurve& c = curves[i];
    TZirCurve& z = rec.Curves->Add();
    z.SetJelTip(c.tip);
    z.SetSamples(c.values, c.times, c.notValid);
    z.SetName(c.name);
    z.SetUnits(c.tip == JelTip_valos ? c.units : "");
    z.SetRogzIdo(kTrigger);
    z.SetJelID(static_cast<uint16_t>(i + 1));
    z.SetMinMaxValue(1);
    z.SetJelNagyitas(100);
  }
  rec.EredetiJelDb = rec.JelIDMax = static_cast<int>(curves.size());
  auto w = std::make_unique<TMDIChild>(settings);
  w->SetCurveAreaSize(800, 600);
  w->Adopt(std::move(rec));
  return w;
}

// A record window of 400 x 300 px over a record file, as a record window reads it; a test
// failure when it cannot be read.
inline std::unique_ptr<TMDIChild> OpenWindow(const std::string& path) {
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(400, 300);
  const std::string message = w->CfgMegnyit(path);
  EXPECT_EQ(message, "") << path;
  return w;
}

}  // namespace tavlon::test
