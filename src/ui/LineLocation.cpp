/*
 * Loads and analyses the other line end's record under a cancellable progress window. It moves a
 * record's line and current direction to and from the user store, keyed by station and device. It
 * describes the transformer ratios for the choice of primary or secondary ohms. It finds the time
 * shift between the two ends and pastes the other end's curves, shifted and labelled, into this
 * record's window. The shift is meant to come from OtherEndShift and the analysis from
 * LoadOtherEnd, for AddOtherEndCurves to use.
 */
#include "ui/LineLocation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>

#include <cmath>
#include <limits>

#include "recordwindow/CurveClipboard.h"
#include "recordwindow/ZirGraph.h"
#include "session/LineSetup.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "shell/UserStore.h"

namespace tavlon::ui {

namespace {

const char* Context() {
  return "tavlon::ui::LineLocation";
}

// Strings are translated under this fixed context.
QString Text(const char* source) {
  return QCoreApplication::translate(Context(), source);
}

// A transformer ratio as the record gives it (1 when it gives none).
double Ratio(const std::string& text) {
  // An empty, zero, negative or unreadable ratio gives 1.
  bool ok = false;
  const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
  return ok && v > 0 && std::isfinite(v) ? v : 1.0;
}

// The analog curve of a role, counted as the analysis counts the record's analog channels.
const TZirCurve* RoleCurve(const TMDIChild& model, const analysis::AnalysisResult& result,
                           analysis::Role role) {
  const std::optional<int>& at = result.roles[role];
  if (!at || *at < 0) return nullptr;
  // The role index counts analog curves only: 2 means the third JelTip_valos curve, with digital
  // curves skipped.
  int k = 0;
  for (int i = 0; i < model.ZirCurves().Count(); ++i) {
    const TZirCurve& c = model.ZirCurves().Items(i);
    if (c.JelTip() != JelTip_valos) continue;
    if (k++ == *at) return &c;
  }
  return nullptr;
}

bool Secondary(const TZirCurve& c) {
  // A first letter S or s marks secondary; an empty value counts as primary.
  return !c.InfPrimer().empty() && (c.InfPrimer()[0] == 'S' || c.InfPrimer()[0] == 's');
}

// Up to 10 significant digits, with no group separator.
QString Plain(double v, int digits = 10) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(v, 'g', digits);
}

// The other end's analog curves in a colour of their own (red in the low byte): brown, apart
// from this end's and from the red of the digital channels.
constexpr int32_t kOtherEndColor = 0x0050A0;

// The microseconds the record's time 0 lies after its stamp.
int OriginMicros(const TCmtdInfAdat& inf) {
  return inf.HasStamps ? inf.OriginMicros : 0;
}

}  // namespace

std::shared_ptr<OtherEnd> LoadOtherEnd(QWidget* parent, const QString& path,
                                       const TRecordWindowSettings& settings, bool join,
                                       TUserStore& store, QString& message) {
  // nullptr with an empty message means cancelled; nullptr with a message means the read failed.
  message.clear();
  auto other = std::make_shared<OtherEnd>();
  other->path = path.toStdString();
  QProgressDialog progress(Text("Reading the other line end's record..."), Text("Cancel"), 0, 1000,
                           parent);
  progress.setObjectName(QStringLiteral("OtherEndProgress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(300);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  // The window stays alive while the record reads; Cancel stops the reading.
  const TProgressFn step = [&progress](double f) {
    progress.setValue(static_cast<int>(f * 1000));
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  std::string why;
  try {
    why = LoadRecordDocument(other->path, settings, join, step, other->record);
  } catch (const std::exception& e) {
    why = e.what();
  }
  // Cancelling takes precedence, so a cancelled read returns no message even if the loader gave a
  // reason.
  const bool cancelled = progress.wasCanceled();
  progress.reset();
  if (cancelled) return nullptr;
  if (!why.empty()) {
    message = QString::fromStdString(why);
    return nullptr;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  other->input = AnalysisInputFrom(other->record);
  analysis::AnalysisOptions options;
  options.roles = other->record.Roles;
  other->analysis = analysis::Analyze(other->input, options);
  QApplication::restoreOverrideCursor();
  other->reverseCurrent = other->record.ReverseCurrent;
  // The stored direction is used only when the record has no line of its own and is not reversed.
  if (other->record.LineJson.empty() && !other->reverseCurrent)
    if (const auto kept = ReadStationLine(store, other->record.AllomasNev, other->record.DevID))
      other->reverseCurrent = kept->reverseCurrent;
  return other;
}

bool TakeStationLine(TMDIChild& model, TUserStore& store) {
  // A line or reversed direction already in the record is never overridden by the store.
  if (!model.LineJson().empty() || model.ReverseCurrent()) return false;
  const auto kept = ReadStationLine(store, model.AllomasNev(), model.DevID());
  if (!kept) return false;
  LineSetup setup;
  // What the store holds is used only when it reads as a line.
  const bool line = !kept->lineJson.empty() && ReadLineSetup(kept->lineJson, setup).empty();
  if (line) model.SetLineJson(kept->lineJson);
  // The stored direction is taken even when the stored line cannot be read; true when anything was
  // taken.
  model.SetReverseCurrent(kept->reverseCurrent);
  return line || kept->reverseCurrent;
}

void KeepStationLine(const TMDIChild& model, TUserStore& store) {
  // Both values are written, including an empty line.
  WriteStationLine(store, model.AllomasNev(), model.DevID(),
                   {model.LineJson(), model.ReverseCurrent()});
}

QString TransformersText(const TMDIChild& model, const analysis::AnalysisResult& result) {
  const TZirCurve* v = RoleCurve(model, result, analysis::Role::VA);
  const TZirCurve* i = RoleCurve(model, result, analysis::Role::IA);
  if (!v || !i) return QString();
  const double vp = Ratio(v->InfPrimRatio()), vs = Ratio(v->InfSecRatio());
  const double ip = Ratio(i->InfPrimRatio()), is = Ratio(i->InfSecRatio());
  // Equal ratios on both sides, including both defaulting to 1, mean primary and secondary ohms
  // match.
  if (vp == vs && ip == is)
    return Text(
        "The record gives no transformer ratios: its primary and secondary ohms are "
        "the same.");
  const QString side = Secondary(*v) == Secondary(*i)
                           ? (Secondary(*v) ? Text("The record's values are secondary.")
                                            : Text("The record's values are primary."))
                           : (Secondary(*v) ? Text("The record's voltages are secondary, its "
                                                   "currents primary.")
                                            : Text("The record's voltages are primary, its "
                                                   "currents secondary."));
  // Z secondary = V secondary / I secondary = Z primary × (CT ratio / VT ratio).
  const double factor = (ip / is) / (vp / vs);
  return Text(
             "Voltage transformers %1 : %2, current transformers %3 : %4. %5 Secondary ohms "
             "are primary ohms multiplied by %6.")
      .arg(Plain(vp), Plain(vs), Plain(ip), Plain(is), side, Plain(factor, 4));
}

double OtherEndShift(const TMDIChild& model, const OtherEnd& other,
                     const analysis::LocationResult* location) {
  // The first located event with a finite shift wins; otherwise the time stamps decide.
  if (location)
    for (const analysis::EventLocation& e : location->events)
      if (std::isfinite(e.timeShiftMs)) return e.timeShiftMs;
  const TRogzIdo& here = model.MintaIdo();
  const TRogzIdo& there = other.record.MintaIdo;
  // A stamp with no positive Ev gives NaN, which AddOtherEndCurves refuses.
  if (here.Ev <= 0 || there.Ev <= 0) return std::numeric_limits<double>::quiet_NaN();
  // Origins 500 µs here and 200 µs there add 0.3 ms.
  return RogzIdoKulonbseg(here, there) +
         (OriginMicros(model.CmtdInf()) - OriginMicros(other.record.CmtdInf)) / 1000.0;
}

bool AddOtherEndCurves(TMDIChild& model, const OtherEnd& other, double shiftMs,
                       const analysis::AnalysisResult& analysis,
                       const TMDIChild::TMegerosit& confirm) {
  if (!std::isfinite(shiftMs) || !other.record.Curves || other.record.Curves->Count() == 0)
    return false;
  // The other end is named by what tells it from this one.
  std::string label = other.record.AllomasNev;
  // The label is the station, else the device, else the file's base name, each taken only if it
  // differs from this record's.
  if (label.empty() || label == model.AllomasNev()) label = other.record.DevID;
  if (label.empty() || label == model.DevID())
    label = QFileInfo(QString::fromStdString(other.path)).completeBaseName().toStdString();
  TCurveClipboard clip;
  const TZirCurves& from = *other.record.Curves;
  for (int k = 0; k < from.Count(); ++k) {
    auto c = std::make_unique<TZirCurve>();
    c->Assign(from.Items(k));
    // Times move by -shiftMs and the stamp goes through RogzIdoNovel with shiftMs. Names gain the
    // label, e.g. "IA (Station B)", and analog curves get the other end's colour while keeping
    // their pen width.
    c->MoveTimes(-shiftMs);
    c->SetRogzIdo(RogzIdoNovel(c->RogzIdo(), shiftMs));
    c->SetName(c->Name() + " (" + label + ")");
    if (c->JelTip() == JelTip_valos) c->SetPen({kOtherEndColor, c->Pen().Width});
    clip.Curves().Adopt(std::move(c));
  }
  // Below the last analog strip, before the digital ones.
  int row = 0;
  // Row 0 when there is no analog strip.
  for (int r = 0; r < model.RowCount(); ++r)
    if (model.ZirGraphs()[static_cast<size_t>(r)]->IsAnalog()) row = r + 1;
  const std::string roles = model.Roles();
  // The old roles are saved first so that a refused paste restores them, even when they were
  // empty.
  if (roles.empty()) model.SetRoles(analysis::ToText(analysis.roles));
  if (!model.Beillesztes(clip, confirm, row)) {
    model.SetRoles(roles);
    return false;
  }
  // The first of them selected and in view.
  model.SetSelection(row, row, row);
  // Scrolls only when the row exists.
  if (row < model.RowCount()) model.SetVertPos(model.ZirGraphs()[static_cast<size_t>(row)]->Top);
  return true;
}

}  // namespace tavlon::ui
