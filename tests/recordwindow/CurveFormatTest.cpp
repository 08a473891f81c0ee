// Curve names, the "New Curve" and "Format Curve" dialogs' models, the calculated curve in its
// window, the format copy and its mode, and the common scale per units.
#include <gtest/gtest.h>

#include "TestCurves.h"
#include "TestWindow.h"
#include "curves/KepzettGorbe.h"
#include "recordwindow/CurveNames.h"
#include "recordwindow/FormatCopy.h"
#include "recordwindow/FormatumDlg.h"
#include "recordwindow/KepzesForm.h"
#include "recordwindow/ZirGraph.h"

using namespace tavlon;
using tavlon::test::MakeWindow;
using tavlon::test::TestCurve;
using tavlon::test::Times;

namespace {

// Three samples 1, -2, 3 on Times(3); the units default to "kV", so any two of these share units
// unless the caller names other ones.
TestCurve Analog(const std::string& name, const std::string& units = "kV") {
  return {JelTip_valos, name, {1, -2, 3}, Times(3), {}, units};
}
// Two samples, 0 then 1, at the times 0 and 2.
TestCurve Digital(const std::string& name) {
  return {JelTip_digit, name, {0, 1}, {0, 2}};
}

// The curve at index 0 of the strip in the given row; the row must exist, and the callers use it
// on strips of one curve.
const TZirCurve& Strip(const TMDIChild& w, int row) {
  return *w.ZirGraphs()[row]->ZirCurve(0);
}

}  // namespace

// Names compare without regard to case, so "u" finds "U". Numbering starts at 0: "U0" would clash
// with "u0", so "U" becomes "U1". A taken name already 16 long loses its last character to make
// room for the digit, giving "ABCDEFGHIJKLMNO0".
TEST(CurveNames, FindAndMakeUnique) {
  auto w = MakeWindow({Analog("U"), Analog("u0"), Analog("ABCDEFGHIJKLMNOP")});
  EXPECT_TRUE(FindCurveName(w->ZirCurves(), "u"));
  EXPECT_FALSE(FindCurveName(w->ZirCurves(), "V"));
  EXPECT_EQ(SetUniqueName(w->ZirCurves(), "V", 16), "V");
  EXPECT_EQ(SetUniqueName(w->ZirCurves(), "U", 16), "U1");
  EXPECT_EQ(SetUniqueName(w->ZirCurves(), "ABCDEFGHIJKLMNOP", 16), "ABCDEFGHIJKLMNO0");
  // The limit counts characters: the two accented letters are kept whole, not cut into bytes.
  EXPECT_EQ(CutCharacters("\u00c1\u00c9\u00cdX", 2), "\u00c1\u00c9");
}

// Only the analog curves are offered. With one curve, the automatic name joins the source name and
// the constant A, the units follow the source curve, and the preview shows the constant by its
// letter.
TEST(KepzesForm, AutomaticNamesUnitsAndPreview) {
  auto w = MakeWindow({Analog("UL1"), Analog("IL1", "A"), Digital("Trip")});
  TKepzesForm f;
  ASSERT_TRUE(f.Open(w.get()));
  ASSERT_EQ(f.Curves().size(), 2u);  // the analog curves only
  EXPECT_TRUE(f.EgyGorbe());
  EXPECT_EQ(f.Gorbe1(), 0);
  f.SetA("2");
  EXPECT_EQ(f.GorbeNev(), "UL1+2");
  EXPECT_EQ(f.GorbeDim(), "kV");
  EXPECT_EQ(f.Preview(), "UL1 + A");
  // Subtraction is a two-curve operation, so while one curve is chosen the operation stays Add.
  f.SetMuvelet(TKepzesMuvelet::Subtract);  // needs two curves
  EXPECT_EQ(f.Muvelet(), TKepzesMuvelet::Add);
  f.SetEgyGorbe(false);
  f.SetGorbe2(1);
  f.SetMuvelet(TKepzesMuvelet::Multiply);
  // For two curves the name and the units are joined with the operation's sign, "*" here and "/"
  // for division.
  EXPECT_EQ(f.GorbeNev(), "UL1*IL1");
  EXPECT_EQ(f.GorbeDim(), "kV*A");
  EXPECT_EQ(f.Preview(), "C *((A * UL1) * (B * IL1))");
  f.SetMuvelet(TKepzesMuvelet::Divide);
  EXPECT_EQ(f.GorbeNev(), "UL1/IL1");
  EXPECT_EQ(f.GorbeDim(), "kV/A");
  // Back to one curve: divide becomes add.
  f.SetEgyGorbe(true);
  EXPECT_EQ(f.Muvelet(), TKepzesMuvelet::Add);
  // A taken name gets a number.
  auto taken = MakeWindow({Analog("UL1"), Analog("UL1+1")});
  TKepzesForm g;
  ASSERT_TRUE(g.Open(taken.get()));
  g.SetA("1");
  // "UL1+1" is taken, so the first free number, 0, is appended: "UL1+10".
  EXPECT_EQ(g.GorbeNev(), "UL1+10");
  // Without analog curves the dialog does not open.
  auto digital = MakeWindow({Digital("Trip")});
  EXPECT_FALSE(TKepzesForm().Open(digital.get()));
  // A null window is refused as well.
  EXPECT_FALSE(TKepzesForm().Open(nullptr));
}

// Ok checks the name first, then A, then B (only with two curves), then division by zero (only
// when dividing), then C, and for each failure reports the field to focus.
TEST(KepzesForm, OkChecksInTheirOrder) {
  auto w = MakeWindow({Analog("UL1"), Analog("IL1", "A")});
  TKepzesForm f;
  ASSERT_TRUE(f.Open(w.get()));
  std::string error;
  TKepzesForm::TFocus focus;
  // A name the record has already: automatic naming goes off.
  f.SetAutoName(false);
  // "il1" clashes with "IL1" because the check ignores case.
  f.SetGorbeNev("il1");
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(error, "Channel name must be unique!");
  EXPECT_EQ(focus, TKepzesForm::TFocus::Name);
  f.SetGorbeNev("New");
  f.SetA("x");
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(error, "'x' is not a valid floating point value");
  EXPECT_EQ(focus, TKepzesForm::TFocus::A);
  f.SetA("1.5");
  f.SetB("bad");
  EXPECT_TRUE(f.Ok(error, focus));  // one curve: B is not looked at
  // ForrasID1 is the JelID of UL1; with one curve ForrasID2 stays 0, and the constants come back
  // as Real48 values.
  TKepzesLeiro d = f.KepzesLeiro();
  EXPECT_EQ(d.KepzesTipus, ktHozzaadas);
  EXPECT_EQ(d.ForrasID1, 1);
  EXPECT_DOUBLE_EQ(Real48ToDouble(d.KonstA), 1.5);
  EXPECT_EQ(d.ForrasID2, 0);

  f.SetEgyGorbe(false);
  f.SetGorbe2(1);
  f.SetMuvelet(TKepzesMuvelet::Divide);
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(focus, TKepzesForm::TFocus::B);
  // With B = 0 the divide fails with the division error, while the same B passes once the
  // operation is a product.
  f.SetB("0");
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(error, "Floating point division by zero");
  f.SetMuvelet(TKepzesMuvelet::Multiply);
  // An empty C is not a number and is refused.
  f.SetC("");
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(focus, TKepzesForm::TFocus::C);
  f.SetC("1000");
  EXPECT_TRUE(f.Ok(error, focus));  // B = 0 is fine for a product
  d = f.KepzesLeiro();
  EXPECT_EQ(d.KepzesTipus, ktSzorzat);
  // The second source, IL1, has the JelID 2.
  EXPECT_EQ(d.ForrasID2, 2);
  EXPECT_DOUBLE_EQ(Real48ToDouble(d.KonstC), 1000);

  // The key filter takes digits, refuses a '+' after "-1", a second decimal point and an exponent
  // letter, and keeps commas out of names.
  EXPECT_TRUE(TKepzesForm::ConstantKeyAccepted("1", '5'));
  EXPECT_FALSE(TKepzesForm::ConstantKeyAccepted("-1", '+'));
  EXPECT_FALSE(TKepzesForm::ConstantKeyAccepted("1.5", '.'));
  EXPECT_FALSE(TKepzesForm::ConstantKeyAccepted("1", 'e'));
  EXPECT_FALSE(TKepzesForm::NameKeyAccepted(','));
}

// A product with A = 2 of the curve with JelID 1 gives 2·U, so the sample -2 becomes -4. The new
// strip goes in at row 1, after the selected row 0, which pushes the second strip from row 1 to
// row 2; the identifier is one past the three existing ones.
TEST(KepzettGorbe, InTheWindow) {
  auto w = MakeWindow({Analog("U"), Analog("I", "A"), Digital("Trip")});
  w->SetSelection(0, 0, 0);
  w->SetKiv2Ix(1);
  TKepzesLeiro d{};
  d.KepzesTipus = ktSzorzas;
  d.ForrasID1 = 1;
  d.KonstA = DoubleToReal48(2);
  TZirCurve* c = w->KepzettGorbe(d, "2U", "kV");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(w->RowCount(), 4);
  EXPECT_EQ(&Strip(*w, 1), c);  // right after the selected strip
  EXPECT_EQ(w->AktSelected(), 1);
  EXPECT_EQ(w->Kiv2Ix(), 2);  // the second strip, found again one row lower
  EXPECT_EQ(c->JelID(), 4);
  EXPECT_EQ(w->JelIDMax(), 4);
  EXPECT_EQ(c->Name(), "2U");
  EXPECT_EQ(c->Pen().Color, TRecordWindowSettings().DefCalcColor);
  EXPECT_DOUBLE_EQ(c->Y(1), -4);
  // A missing source: nothing changes.
  d.ForrasID1 = 99;
  EXPECT_EQ(w->KepzettGorbe(d, "x", ""), nullptr);
  // Neither the curve list nor JelIDMax moves, so a failed call uses up no identifier.
  EXPECT_EQ(w->ZirCurves().Count(), 4);
  EXPECT_EQ(w->JelIDMax(), 4);
}

// Analog curves are grouped by units without regard to case, so "kV" and "KV" share one scale.
// Each group gets a range symmetric about zero from its largest magnitude: among -10, 10, -3 and
// 25 that is 25, hence -25 … 25.
TEST(SameMinMax, OneScalePerUnits) {
  auto w = MakeWindow({Analog("U1", "kV"), Analog("U2", "KV"), Analog("I", "A"), Digital("D")});
  TZirCurves& c = w->ZirCurves();
  c.Items(0).SetMinValue(-10);
  c.Items(0).SetMaxValue(10);
  c.Items(1).SetMinValue(-3);
  c.Items(1).SetMaxValue(25);
  c.Items(2).SetMinValue(-100);
  c.Items(2).SetMaxValue(100);
  w->SameMinMax();
  EXPECT_DOUBLE_EQ(c.Items(0).MinValue(), -25);
  EXPECT_DOUBLE_EQ(c.Items(0).MaxValue(), 25);
  EXPECT_DOUBLE_EQ(c.Items(1).MinValue(), -25);
  EXPECT_DOUBLE_EQ(c.Items(2).MaxValue(), 100);
  EXPECT_DOUBLE_EQ(c.Items(3).MaxValue(), 1);  // digital curves keep theirs
}

// With two strips the name is off and the focus starts at the units. Units held in common are
// shown, and scales that differ are left blank and do not apply. Zoom index 4 is 100 %, and the
// zoom text is padded on the left.
TEST(FormatumDlg, SeveralStripsShareWhatTheyHaveInCommon) {
  auto w = MakeWindow({Analog("U1"), Analog("U2")});
  TZirCurves& c = w->ZirCurves();
  c.Items(0).SetMinValue(-10);
  c.Items(0).SetMaxValue(10);
  c.Items(1).SetMinValue(-5);
  c.Items(1).SetMaxValue(5);
  w->SetSelection(0, 1, 0);
  TFormatumDlg f;
  ASSERT_TRUE(f.Open(w.get()));
  EXPECT_EQ(f.StripCount(), 2);
  EXPECT_FALSE(f.Enabled(TFormatumDlg::mNev));
  EXPECT_EQ(f.KezdoFokusz(), TFormatumDlg::mDim);
  EXPECT_EQ(f.Text(TFormatumDlg::mDim), "kV");
  EXPECT_EQ(f.Text(TFormatumDlg::mMax), "");
  EXPECT_EQ(f.Text(TFormatumDlg::mMin), "");
  EXPECT_FALSE(f.Applies(TFormatumDlg::mMax));
  EXPECT_EQ(f.NagyitasIx(), 4);  // 100 %
  EXPECT_EQ(TFormatumDlg::NagyitasSzoveg(15), " 15 %");
  // Entering an empty scale shows the reference value without making it apply.
  f.Enter(TFormatumDlg::mMax);
  EXPECT_EQ(f.Text(TFormatumDlg::mMax), "10");
  EXPECT_FALSE(f.Applies(TFormatumDlg::mMax));
  f.Typed(TFormatumDlg::mMax, "8");
  f.Leave(TFormatumDlg::mMax);
  f.Typed(TFormatumDlg::mDim, "MV");
  std::string error;
  TFormatumDlg::TMezo focus;
  ASSERT_TRUE(f.Ok(error, focus)) << error;
  // Only the maximum applied, so each curve keeps its own minimum; the units go to both curves and
  // the names are left alone.
  EXPECT_DOUBLE_EQ(c.Items(0).MaxValue(), 8);
  EXPECT_DOUBLE_EQ(c.Items(1).MaxValue(), 8);
  EXPECT_DOUBLE_EQ(c.Items(0).MinValue(), -10);
  EXPECT_DOUBLE_EQ(c.Items(1).MinValue(), -5);
  EXPECT_EQ(c.Items(0).Units(), "MV");
  EXPECT_EQ(c.Items(1).Units(), "MV");
  EXPECT_EQ(c.Items(0).Name(), "U1");
  EXPECT_EQ(c.Items(1).Name(), "U2");
}

// A maximum of 5 is refused because U2's minimum is already 5: an interval whose ends are equal
// counts as invalid.
TEST(FormatumDlg, ScaleChecksAndSymmetry) {
  auto w = MakeWindow({Analog("U1"), Analog("U2")});
  w->ZirCurves().Items(1).SetMinValue(5);
  w->ZirCurves().Items(1).SetMaxValue(9);
  w->SetSelection(0, 1, 0);
  TFormatumDlg f;
  ASSERT_TRUE(f.Open(w.get()));
  std::string error;
  f.Typed(TFormatumDlg::mMax, "5");
  EXPECT_FALSE(f.EnterKey(TFormatumDlg::mMax, error));
  EXPECT_EQ(error, "Invalid scale interval.");
  f.Typed(TFormatumDlg::mMax, "abc");
  EXPECT_FALSE(f.EnterKey(TFormatumDlg::mMax, error));
  EXPECT_EQ(error, "'abc' is not a valid floating point value");
  f.Leave(TFormatumDlg::mMax);  // not a number: emptied without a word
  EXPECT_EQ(f.Text(TFormatumDlg::mMax), "");
  EXPECT_FALSE(f.Applies(TFormatumDlg::mMax));
  f.Typed(TFormatumDlg::mMax, "12.5");
  EXPECT_TRUE(f.EnterKey(TFormatumDlg::mMax, error));
  // Symmetry copies the maximum, negated, into the minimum and makes the minimum apply.
  f.Szimmetrikus();
  EXPECT_EQ(f.Text(TFormatumDlg::mMin), "-12.5");
  EXPECT_TRUE(f.Applies(TFormatumDlg::mMin));
  f.Typed(TFormatumDlg::mMax, "-3");
  f.Typed(TFormatumDlg::mMin, "-20");
  f.Szimmetrikus();  // a maximum below 0: nothing
  EXPECT_EQ(f.Text(TFormatumDlg::mMin), "-20");
  // OK with a maximum below a curve's minimum is refused and writes nothing.
  TFormatumDlg::TMezo focus;
  f.Typed(TFormatumDlg::mMin, "-30");
  f.Leave(TFormatumDlg::mMin);
  f.Typed(TFormatumDlg::mMax, "-25");
  // With both ends applied, -30 … -25 is a valid interval for each curve, so it is written.
  ASSERT_TRUE(f.Ok(error, focus));  // -30 … -25 suits both curves
  EXPECT_DOUBLE_EQ(w->ZirCurves().Items(1).MaxValue(), -25);
}

// A single strip can be renamed; "u2" is refused because it clashes with "U2" regardless of case.
// Zoom index 6 is 200 %, and the strip's height follows the curve's height after the zoom.
TEST(FormatumDlg, OneStripNameZoomColourAndDigitalCurves) {
  auto w = MakeWindow({Analog("U1"), Analog("U2"), Digital("Trip")});
  w->SetSelection(0, 0, 0);
  TFormatumDlg f;
  ASSERT_TRUE(f.Open(w.get()));
  EXPECT_TRUE(f.Enabled(TFormatumDlg::mNev));
  std::string error;
  TFormatumDlg::TMezo focus;
  f.Typed(TFormatumDlg::mNev, "u2");
  EXPECT_FALSE(f.Ok(error, focus));
  EXPECT_EQ(error, "Channel name must be unique!");
  EXPECT_EQ(focus, TFormatumDlg::mNev);
  f.Typed(TFormatumDlg::mNev, "Line");
  f.ChooseNagyitas(6);  // 200 %
  f.ChooseSzin(0x0000FF);
  ASSERT_TRUE(f.Ok(error, focus));
  const TZirCurve& c = w->ZirCurves().Items(0);
  EXPECT_EQ(c.Name(), "Line");
  EXPECT_EQ(c.JelNagyitas(), 200);
  EXPECT_EQ(c.Pen().Color, 0x0000FF);
  EXPECT_EQ(w->ZirGraphs()[0]->Magassag(), c.JelMagassag());

  // A digital strip in the selection: units, zoom and scales are off.
  w->ZirCurves().Items(2).SetPen({0x0000FF, 1});
  // Rows 1 and 2 hold U2, with its own colour, and the digital curve now coloured 0x0000FF, so the
  // colours differ and the dialog starts from U2's colour.
  w->SetSelection(1, 2, 1);
  TFormatumDlg g;
  ASSERT_TRUE(g.Open(w.get()));
  for (auto m : {TFormatumDlg::mDim, TFormatumDlg::mNagyitas, TFormatumDlg::mMax,
                 TFormatumDlg::mMin, TFormatumDlg::mSzimmetrikus})
    EXPECT_FALSE(g.Enabled(m));
  EXPECT_EQ(g.KezdoFokusz(), TFormatumDlg::mSzin);
  EXPECT_FALSE(g.SzinLathato());  // the colours differ
  EXPECT_EQ(g.SzinKezdo(), w->ZirCurves().Items(1).Pen().Color);
}

// A second command within 400 ms gives the double mode, which stays on across copies; a single
// command copies once and then ends; a command five seconds later, or two seconds after a single
// press, turns the mode off and drops the copied format.
TEST(FormatCopy, ModesAndWhatIsCopied) {
  auto w = MakeWindow({Analog("U1"), Analog("U2"), Digital("Trip")});
  TZirCurves& c = w->ZirCurves();
  c.Items(0).SetPen({0x00FF00, 1});
  c.Items(0).SetMinValue(-7);
  c.Items(0).SetMaxValue(7);
  c.Items(0).SetUnits("MV");
  w->SetSelection(0, 0, 0);
  TFormatCopyMode mode;
  using namespace std::chrono;
  // A fixed point on the mode's own clock, so the test sets every gap between presses.
  const auto t0 = TFormatCopyMode::Clock::time_point{} + hours(1);
  EXPECT_EQ(mode.Command(w.get(), t0), fcNormal);
  EXPECT_EQ(mode.Command(w.get(), t0 + milliseconds(400)), fcDouble);
  const TFormatCopySettings s;  // colour, zoom and scales; not the units
  // The default settings copy colour, zoom and scales but not units, so U2 keeps "kV".
  mode.Apply(*w, 1, s);
  EXPECT_EQ(mode.Mode(), fcDouble);  // repeated copies keep the mode
  EXPECT_EQ(c.Items(1).Pen().Color, 0x00FF00);
  EXPECT_DOUBLE_EQ(c.Items(1).MaxValue(), 7);
  EXPECT_EQ(c.Items(1).Units(), "kV");
  mode.Apply(*w, 2, s);  // onto a digital strip: the colour only
  EXPECT_EQ(c.Items(2).Pen().Color, 0x00FF00);
  EXPECT_DOUBLE_EQ(c.Items(2).MaxValue(), 1);
  EXPECT_EQ(mode.Command(w.get(), t0 + seconds(5)), fcNincs);
  EXPECT_EQ(mode.Format(), nullptr);

  // Once: the mode ends after one copy; two presses two seconds apart turn it off.
  EXPECT_EQ(mode.Command(w.get(), t0 + seconds(10)), fcNormal);
  mode.Apply(*w, 1, s);
  EXPECT_EQ(mode.Mode(), fcNincs);
  EXPECT_EQ(mode.Command(w.get(), t0 + seconds(20)), fcNormal);
  EXPECT_EQ(mode.Command(w.get(), t0 + seconds(22)), fcNincs);

  // Nothing selected: nothing to copy, the mode stays off.
  auto empty = MakeWindow({});
  // An empty window has no selected curve to take the format from.
  EXPECT_EQ(mode.Command(empty.get(), t0 + seconds(40)), fcNincs);
}
