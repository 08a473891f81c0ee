/*
 * Keeps the toolbar's two measuring-type selectors and two read-out fields in step with the active
 * record window's model, and carries out the marker commands on that model. SetWindow records the
 * active window and links its read-out signal to Changed. Apply runs after the enabling rule: it
 * takes over a newly active window's measuring types and two-value state, sets the enabled states
 * and copies the model's read-out texts. The toggle, step and two-value commands emit Changed even
 * without a window; the selector choice and the position entry emit it only after they reached a
 * model.
 */
#include "ui/MarkerControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>

#include "recordwindow/MDIChild.h"
#include "ui/MessageBoxes.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

namespace {

// The selectors' entries after a language switch, in TMerTip order (at start-up they carry the
// same words in title case, MerTipSzoveg).
const char* const kMeresTexts[kMerTipDb] = {
    QT_TRANSLATE_NOOP("MarkerControls", "Curve value"),
    QT_TRANSLATE_NOOP("MarkerControls", "Effective (RMS)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Effective power (P)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Reactive power (Q)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Apparent power (S)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Resistance (R)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Reactance (X)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Impedance (Z)"),
    QT_TRANSLATE_NOOP("MarkerControls", "Fourier base frequency"),
    QT_TRANSLATE_NOOP("MarkerControls", "Fourier 2. harmonic"),
    QT_TRANSLATE_NOOP("MarkerControls", "Fourier 3. harmonic"),
    QT_TRANSLATE_NOOP("MarkerControls", "Fourier 5. harmonic"),
    QT_TRANSLATE_NOOP("MarkerControls", "Fourier 7. harmonic"),
};

constexpr int kReadOutWidth = 84;

// The context must equal the one given to QT_TRANSLATE_NOOP above for the lookup to find the
// translations; a text without a translation comes back unchanged.
QString Translated(const char* text) {
  return QCoreApplication::translate("MarkerControls", text);
}

// setEnabled and setText only when the value changes: the rule runs on every idle turn.
void Enable(QWidget* w, bool on) {
  if (w->isEnabled() != on) w->setEnabled(on);
}

void SetText(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

}  // namespace

MarkerControls::MarkerControls(QWidget* window) : QObject(window), window_(window) {
  meresCmb_ = new QComboBox(window);
  meresCmb2_ = new QComboBox(window);
  // Both start disabled and filled with the title-case texts; Fill restores the empty box's index
  // of -1, so neither shows a type until a window is bound.
  for (QComboBox* box : {meresCmb_, meresCmb2_}) {
    box->setMaxVisibleItems(kMerTipDb);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setEnabled(false);
    Fill(box, true);
  }
  meresCmb_->setToolTip(Translated("Measuring type"));
  meresCmb2_->setToolTip(Translated("2nd measuring type (upper)"));
  meresCmb_->setCurrentIndex(-1);
  // activated fires only on a user's choice, not on setCurrentIndex, so Apply selecting a window's
  // types does not feed back into MeresChosen.
  connect(meresCmb_, &QComboBox::activated, this, [this](int pos) { MeresChosen(0, pos); });
  connect(meresCmb2_, &QComboBox::activated, this, [this](int pos) { MeresChosen(1, pos); });

  mKulTxt_ = new QLineEdit(window);
  mPozTxt_ = new QLineEdit(window);
  mKulTxt_->setToolTip(Translated("Time interval between markers"));
  mPozTxt_->setToolTip(Translated("Left marker position"));
  for (QLineEdit* edit : {mKulTxt_, mPozTxt_}) {
    edit->setReadOnly(true);
    edit->setFixedWidth(kReadOutWidth);
    edit->setEnabled(false);
    QPalette p = edit->palette();
    // The read-only fields take the button colour as their background.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
    // The right button asks for a marker position instead of opening the edit menu.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->installEventFilter(this);
  }
}

std::map<int, QWidget*> MarkerControls::ToolbarControls() const {
  return {{kToolbarMeresCmb, meresCmb_},
          {kToolbarMeresCmb2, meresCmb2_},
          {kToolbarMKulTxt, mKulTxt_},
          {kToolbarMPozTxt, mPozTxt_}};
}

void MarkerControls::Fill(QComboBox* box, bool titleCase) {
  // The index is saved before clear and restored afterwards; every refill adds all kMerTipDb
  // entries in TMerTip order, so a saved index 3 still names the same type and -1 stays none.
  const int pos = box->currentIndex();
  box->clear();
  for (int t = 0; t < kMerTipDb; ++t)
    box->addItem(Translated(titleCase ? MerTipSzoveg(static_cast<TMerTip>(t)) : kMeresTexts[t]));
  box->setCurrentIndex(pos);
}

void MarkerControls::RetranslateUi() {
  Fill(meresCmb_, false);
  Fill(meresCmb2_, false);
  meresCmb_->setToolTip(Translated("Measuring type"));
  meresCmb2_->setToolTip(Translated("2nd measuring type (upper)"));
  mKulTxt_->setToolTip(Translated("Time interval between markers"));
  mPozTxt_->setToolTip(Translated("Left marker position"));
}

void MarkerControls::SetWindow(RecordWindow* window) {
  if (window) {
    // UniqueConnection keeps repeated activations of the same window from adding a second
    // connection, which would emit Changed twice per read-out change.
    connect(window, &RecordWindow::MarkerReadoutChanged, this, &MarkerControls::Changed,
            Qt::UniqueConnection);
  }
  // Clearing bound_ makes the next Apply take over this window's selectors and two-value state;
  // activating the same window again keeps its binding.
  if (window != active_) bound_ = nullptr;
  active_ = window;
}

void MarkerControls::Apply(const TEnabling& enabling, bool ketMeres) {
  TMDIChild* m = active_ ? active_->Model() : nullptr;
  if (m && bound_ != active_) {
    // A window that becomes active shows its own types; the main window's "Two Values On
    // Markers" reaches it.
    bound_ = active_;
    meresCmb_->setCurrentIndex(m->GetMertip(0));
    meresCmb2_->setCurrentIndex(m->GetMertip(1));
    // Only a differing state is written, so a window already in that state is not recomputed by
    // MarkersUpdate.
    if (m->KetMeres() != ketMeres) {
      m->SetKetMeres(ketMeres);
      m->MarkersUpdate();
    }
  }
  Enable(meresCmb_, enabling.MeresCmb);
  Enable(meresCmb2_, enabling.MeresCmb2);
  Enable(mPozTxt_, enabling.ReadOuts);
  Enable(mKulTxt_, enabling.ReadOuts);
  // A model's read-outs are copied on every run. Without a model, the controls are cleared only
  // when the rule asks: the first selector and both read-out fields.
  if (m) {
    const TMarkerReadout& r = m->MarkerReadout();
    SetText(mPozTxt_, QString::fromStdString(r.MPoz));
    SetText(mKulTxt_, QString::fromStdString(r.MKul));
  } else if (enabling.ClearWindowControls) {
    if (meresCmb_->currentIndex() != -1) meresCmb_->setCurrentIndex(-1);
    SetText(mPozTxt_, QString());
    SetText(mKulTxt_, QString());
  }
}

MarkerControls::Toggles MarkerControls::ActiveToggles() const {
  Toggles t;
  // Without an active model all three toggles stay false.
  if (TMDIChild* m = active_ ? active_->Model() : nullptr) {
    t.Bal = m->BalMarker() != nullptr;
    t.Jobb = m->JobbMarker() != nullptr;
    t.IdoTartInMs = m->IdoTartInMs();
  }
  return t;
}

void MarkerControls::ToggleBalMarker() {
  // The new state is the opposite of the window's, whatever the button showed.
  if (TMDIChild* m = active_ ? active_->Model() : nullptr)
    m->BalMarkerCreate(m->BalMarker() == nullptr, 100);
  emit Changed();
}

void MarkerControls::ToggleJobbMarker() {
  if (TMDIChild* m = active_ ? active_->Model() : nullptr)
    m->JobbMarkerCreate(m->JobbMarker() == nullptr, 200);
  emit Changed();
}

void MarkerControls::ToggleIdoTartInMs() {
  if (TMDIChild* m = active_ ? active_->Model() : nullptr) m->SetIdoTartInMs(!m->IdoTartInMs());
  emit Changed();
}

void MarkerControls::SetKetMeres(bool checked) {
  // The second selector follows the check at once, before the next Apply runs.
  Enable(meresCmb2_, checked);
  if (TMDIChild* m = active_ ? active_->Model() : nullptr) {
    m->SetKetMeres(checked);
    m->MarkersUpdate();
  }
  emit Changed();
}

QString MarkerControls::MPoz() const {
  return mPozTxt_->text();
}

QString MarkerControls::MKul() const {
  return mKulTxt_->text();
}

int MarkerControls::GetMeresTipus(int ix) const {
  // Any ix other than 0 selects the second box, so 1 and 2 both mean MeresCmb2.
  return (ix == 0 ? meresCmb_ : meresCmb2_)->currentIndex();
}

void MarkerControls::SetMeresTipus(int ix, int value) {
  (ix == 0 ? meresCmb_ : meresCmb2_)->setCurrentIndex(value);
}

QString MarkerControls::GetMeresTipusStr(int ix) const {
  return (ix == 0 ? meresCmb_ : meresCmb2_)->currentText();
}

void MarkerControls::MeresChosen(int ix, int position) {
  TMDIChild* m = active_ ? active_->Model() : nullptr;
  // Out-of-range positions and the type the model already has are ignored: picking entry 2 while
  // the model holds 2 changes nothing and emits nothing.
  if (!m || position < 0 || position >= kMerTipDb || position == m->GetMertip(ix)) return;
  m->SetMertip(ix, static_cast<TMerTip>(position));
  m->MarkersUpdate();
  emit Changed();
}

void MarkerControls::StepMarker(bool bal, bool balra) {
  if (TMDIChild* m = active_ ? active_->Model() : nullptr) m->MarkerLeptetes(bal, balra);
  emit Changed();
}

void MarkerControls::EnterBalMarkerPos() {
  EnterMarkerPos(true);
}

void MarkerControls::EnterJobbMarkerPos() {
  EnterMarkerPos(false);
}

void MarkerControls::EnterMarkerPos(bool bal) {
  TMDIChild* m = active_ ? active_->Model() : nullptr;
  if (!m) return;
  const TMarkerPozKerdes q = m->MarkerPozKerdes(bal);
  // Without a question nothing is asked, and when the model gives a warning, that warning is shown
  // instead of the input box.
  if (!q.Van) return;
  if (!q.Figyelmeztetes.empty()) {
    ShowMessage(MessageKind::Warning, QString::fromStdString(q.Figyelmeztetes));
    return;
  }
  bool ok = false;
  const QString text = QInputDialog::getText(window_, QString::fromStdString(q.Cim),
                                             QString::fromStdString(q.Prompt), QLineEdit::Normal,
                                             QString::fromStdString(q.Alap), &ok);
  // The window may have closed while the box was open.
  m = active_ ? active_->Model() : nullptr;
  // A cancelled box changes nothing and emits nothing.
  if (!ok || !m) return;
  // An empty string means the answer was taken; any other text is the error shown, and Changed is
  // emitted in both cases.
  const std::string error = m->MarkerPozValasz(bal, text.toStdString());
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
  emit Changed();
}

bool MarkerControls::eventFilter(QObject* watched, QEvent* event) {
  // Only a right-button press on one of the two read-out fields is handled here; everything else
  // goes to the base filter.
  if ((watched == mPozTxt_ || watched == mKulTxt_) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    TMDIChild* m = active_ ? active_->Model() : nullptr;
    // The position field asks for the left marker and the interval field for the right one, each
    // only while that marker exists.
    if (watched == mPozTxt_ && m && m->BalMarker()) EnterBalMarkerPos();
    if (watched == mKulTxt_ && m && m->JobbMarker()) EnterJobbMarkerPos();
    // The press is consumed even when no marker exists, so the right button never reaches the
    // field.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavlon::ui
