// The fault location of a record window: the other line end's record read beside it (with its
// analysis), the line a station's recorder keeps in the per-user store, what the record says of
// its transformers for the choice of primary or secondary ohms, and the other end's curves
// placed on this record's time base.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/Location.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordLoad.h"

class QWidget;

namespace tavlon {
class TUserStore;
}

namespace tavlon::ui {

// The record of the line's other end as the location reads it. Made once and never moved: the
// input reads the record's curves.
struct OtherEnd {
  std::string path;
  TLoadedRecord record;
  analysis::RecordInput input;
  analysis::AnalysisResult analysis;
  bool reverseCurrent = false;
  analysis::Terminal Terminal() const { return {&input, &analysis, reverseCurrent}; }
};

// Reads the other end's record with the window's settings (a .ZAV with its continuation files
// when `join`), showing the progress over `parent` with a Cancel button, and analyses it with
// the roles its side file keeps. Its currents are reversed as its side file, else the per-user
// store for its station and recorder, says. Null with the message when it cannot be read (an
// empty message when the user cancelled).
std::shared_ptr<OtherEnd> LoadOtherEnd(QWidget* parent, const QString& path,
                                       const TRecordWindowSettings& settings, bool join,
                                       TUserStore& store, QString& message);

// The line the store keeps for the window's station and recorder, taken when the record keeps
// none of its own (nor a current direction). True when the window took one.
bool TakeStationLine(TMDIChild& model, TUserStore& store);
// Keeps the window's line and current direction for its station and recorder.
void KeepStationLine(const TMDIChild& model, TUserStore& store);

// What the record says of the transformers of its phase voltage and current channels (their
// ratios, and whether the values are primary or secondary), and how secondary ohms follow from
// primary ones; empty without voltage and current roles.
QString TransformersText(const TMDIChild& model, const analysis::AnalysisResult& analysis);

// The other record's time of an instant minus this record's: as the location aligned the two
// ends, else as their time stamps give it; NaN when neither tells.
double OtherEndShift(const TMDIChild& model, const OtherEnd& other,
                     const analysis::LocationResult* location);

// The other end's curves in strips of their own below this record's analog strips, moved by
// -shiftMs onto this record's time base (their stamps moved alike, so that each sample keeps
// its absolute time), named after the other end. The roles this window found are kept as given,
// so that the other end's channels do not take them. False when nothing changed.
bool AddOtherEndCurves(TMDIChild& model, const OtherEnd& other, double shiftMs,
                       const analysis::AnalysisResult& analysis,
                       const TMDIChild::TMegerosit& confirm);

}  // namespace tavlon::ui
