#include "ui/MarkerControls.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>

#include "recordwindow/MDIChild.h"
#include "shell/Commands.h"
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

QString Translated(const char* text) {
  return QCoreApplication::translate("MarkerControls", text);
}

}  // namespace

MarkerControls::MarkerControls(QWidget* window) : QObject(window), window_(window) {
  bMarker_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Left Marker"),
                       QKeySequence(Qt::CTRL | Qt::Key_B), true);
  lToLeft_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Move Left Marker To The Left"),
                       QKeySequence(Qt::CTRL | Qt::Key_Left), false);
  lToRight_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Move Left Marker To The Right"),
                        QKeySequence(Qt::CTRL | Qt::Key_Right), false);
  bmPoz_ =
      NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Left Marker Position"), QKeySequence(), false);
  jMarker_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Right Marker"),
                       QKeySequence(Qt::CTRL | Qt::Key_J), true);
  rToLeft_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Move Right Marker To The Left"),
                       QKeySequence(Qt::ALT | Qt::Key_Left), false);
  rToRight_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Move Right Marker To The Right"),
                        QKeySequence(Qt::ALT | Qt::Key_Right), false);
  jmPoz_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Right Marker Position"), QKeySequence(),
                     false);
  idoTart_ = NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Time Interval In Milliseconds"),
                       QKeySequence(Qt::CTRL | Qt::Key_T), true);
  twoValue_ =
      NewAction(QT_TRANSLATE_NOOP("MarkerControls", "Two Values On Markers"), QKeySequence(), true);
  // Compact toolbar buttons: arrows for the steps, "ms" for the interval unit.
  QStyle* style = window->style();
  for (QAction* step : {lToLeft_, rToLeft_})
    step->setIcon(style->standardIcon(QStyle::SP_ArrowLeft));
  for (QAction* step : {lToRight_, rToRight_})
    step->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
  idoTart_->setIconText(Translated("ms"));

  // Toggles: the new state is the opposite of the window's, whatever the button showed.
  connect(bMarker_, &QAction::triggered, this, [this] {
    if (TMDIChild* m = active_ ? active_->Model() : nullptr)
      m->BalMarkerCreate(m->BalMarker() == nullptr, 100);
    UpdateState();
  });
  connect(jMarker_, &QAction::triggered, this, [this] {
    if (TMDIChild* m = active_ ? active_->Model() : nullptr)
      m->JobbMarkerCreate(m->JobbMarker() == nullptr, 200);
    UpdateState();
  });
  connect(lToLeft_, &QAction::triggered, this, [this] { StepMarker(true, true); });
  connect(lToRight_, &QAction::triggered, this, [this] { StepMarker(true, false); });
  connect(rToLeft_, &QAction::triggered, this, [this] { StepMarker(false, true); });
  connect(rToRight_, &QAction::triggered, this, [this] { StepMarker(false, false); });
  connect(bmPoz_, &QAction::triggered, this, &MarkerControls::EnterBalMarkerPos);
  connect(jmPoz_, &QAction::triggered, this, &MarkerControls::EnterJobbMarkerPos);
  connect(idoTart_, &QAction::triggered, this, [this] {
    if (TMDIChild* m = active_ ? active_->Model() : nullptr) m->SetIdoTartInMs(!m->IdoTartInMs());
    UpdateState();
  });
  connect(twoValue_, &QAction::triggered, this, [this](bool checked) {
    meresCmb2_->setEnabled(checked);
    if (TMDIChild* m = active_ ? active_->Model() : nullptr) {
      m->SetKetMeres(checked);
      m->MarkersUpdate();
    }
  });

  meresCmb_ = new QComboBox(window);
  meresCmb2_ = new QComboBox(window);
  for (QComboBox* box : {meresCmb_, meresCmb2_}) {
    box->setMaxVisibleItems(kMerTipDb);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setEnabled(false);
    Fill(box, true);
  }
  meresCmb_->setToolTip(Translated("Measuring type"));
  meresCmb2_->setToolTip(Translated("2nd measuring type (upper)"));
  meresCmb_->setCurrentIndex(-1);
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
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
    // The right button asks for a marker position instead of opening the edit menu.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->installEventFilter(this);
  }
}

QAction* MarkerControls::NewAction(const char* caption, const QKeySequence& shortcut,
                                   bool checkable) {
  auto* a = new QAction(Translated(caption), this);
  a->setShortcut(shortcut);
  a->setCheckable(checkable);
  a->setToolTip(QString::fromStdString(SentenceCase(a->text().toStdString())));
  a->setEnabled(false);
  return a;
}

void MarkerControls::Fill(QComboBox* box, bool titleCase) {
  const int pos = box->currentIndex();
  box->clear();
  for (int t = 0; t < kMerTipDb; ++t)
    box->addItem(Translated(titleCase ? MerTipSzoveg(static_cast<TMerTip>(t)) : kMeresTexts[t]));
  box->setCurrentIndex(pos);
}

void MarkerControls::RetranslateUi() {
  const struct {
    QAction* action;
    const char* caption;
  } captions[] = {
      {bMarker_, QT_TRANSLATE_NOOP("MarkerControls", "Left Marker")},
      {lToLeft_, QT_TRANSLATE_NOOP("MarkerControls", "Move Left Marker To The Left")},
      {lToRight_, QT_TRANSLATE_NOOP("MarkerControls", "Move Left Marker To The Right")},
      {bmPoz_, QT_TRANSLATE_NOOP("MarkerControls", "Left Marker Position")},
      {jMarker_, QT_TRANSLATE_NOOP("MarkerControls", "Right Marker")},
      {rToLeft_, QT_TRANSLATE_NOOP("MarkerControls", "Move Right Marker To The Left")},
      {rToRight_, QT_TRANSLATE_NOOP("MarkerControls", "Move Right Marker To The Right")},
      {jmPoz_, QT_TRANSLATE_NOOP("MarkerControls", "Right Marker Position")},
      {idoTart_, QT_TRANSLATE_NOOP("MarkerControls", "Time Interval In Milliseconds")},
      {twoValue_, QT_TRANSLATE_NOOP("MarkerControls", "Two Values On Markers")},
  };
  for (const auto& c : captions) {
    c.action->setText(Translated(c.caption));
    c.action->setToolTip(QString::fromStdString(SentenceCase(c.action->text().toStdString())));
  }
  Fill(meresCmb_, false);
  Fill(meresCmb2_, false);
  meresCmb_->setToolTip(Translated("Measuring type"));
  meresCmb2_->setToolTip(Translated("2nd measuring type (upper)"));
  mKulTxt_->setToolTip(Translated("Time interval between markers"));
  mPozTxt_->setToolTip(Translated("Left marker position"));
}

void MarkerControls::AddToValueMenu(QMenu* menu) const {
  for (QAction* a :
       {bMarker_, lToLeft_, lToRight_, bmPoz_, jMarker_, rToLeft_, rToRight_, jmPoz_, idoTart_})
    menu->addAction(a);
}

void MarkerControls::AddToToolBar(QToolBar* bar) const {
  bar->addAction(bMarker_);
  bar->addAction(lToLeft_);
  bar->addAction(lToRight_);
  bar->addSeparator();
  bar->addAction(jMarker_);
  bar->addAction(rToLeft_);
  bar->addAction(rToRight_);
  bar->addAction(idoTart_);
  bar->addSeparator();
  bar->addWidget(meresCmb_);
  bar->addSeparator();
  bar->addWidget(meresCmb2_);
  bar->addSeparator();
  bar->addWidget(mKulTxt_);
  bar->addSeparator();
  bar->addWidget(mPozTxt_);
}

void MarkerControls::SetWindow(RecordWindow* window) {
  if (window) {
    connect(window, &RecordWindow::MarkerReadoutChanged, this, &MarkerControls::UpdateState,
            Qt::UniqueConnection);
    connect(window, &RecordWindow::LoadFinished, this, &MarkerControls::UpdateState,
            Qt::UniqueConnection);
  }
  if (window != active_) bound_ = nullptr;
  active_ = window;
  UpdateState();
}

void MarkerControls::UpdateState() {
  TMDIChild* m = active_ ? active_->Model() : nullptr;
  if (m && bound_ != active_) {
    // A window that becomes active shows its own types; the main window's "Two Values On
    // Markers" reaches it.
    bound_ = active_;
    meresCmb_->setCurrentIndex(m->GetMertip(0));
    meresCmb2_->setCurrentIndex(m->GetMertip(1));
    if (m->KetMeres() != twoValue_->isChecked()) {
      m->SetKetMeres(twoValue_->isChecked());
      m->MarkersUpdate();
    }
  }
  TEnableSnapshot s;
  if (m) {
    s.Active = true;
    s.AnyRecordWindow = true;
    s.HasAnalogCurve = m->ElsoValosCurve() != nullptr;
    s.AktSelected = m->AktSelected();
    s.StripCount = static_cast<int>(m->ZirGraphs().size());
    if (m->BalMarker()) s.BalPozicio = m->BalMarker()->Pozicio();
    if (m->JobbMarker()) s.JobbPozicio = m->JobbMarker()->Pozicio();
    s.AblakPozicio = m->AblakPozicio();
    s.CurveAreaWidth = m->CurveAreaWidth();
  }
  s.TwoValueChecked = twoValue_->isChecked();
  const TEnableTerms t = EnableTerms(s);
  bMarker_->setEnabled(t.W);
  jMarker_->setEnabled(t.W);
  bmPoz_->setEnabled(t.L);
  jmPoz_->setEnabled(t.R);
  lToLeft_->setEnabled(t.LToLeft);
  lToRight_->setEnabled(t.LToRight);
  rToRight_->setEnabled(t.RToRight);
  rToLeft_->setEnabled(t.RToLeft);
  idoTart_->setEnabled(t.L && t.R);
  twoValue_->setEnabled(t.S);
  meresCmb2_->setEnabled(twoValue_->isChecked());
  meresCmb_->setEnabled(t.W);
  mPozTxt_->setEnabled(t.W);
  mKulTxt_->setEnabled(t.W);
  if (m) {
    const TMarkerReadout& r = m->MarkerReadout();
    mPozTxt_->setText(QString::fromStdString(r.MPoz));
    mKulTxt_->setText(QString::fromStdString(r.MKul));
    bMarker_->setChecked(r.BalVan);
    jMarker_->setChecked(r.JobbVan);
    idoTart_->setChecked(m->IdoTartInMs());
  } else {
    meresCmb_->setCurrentIndex(-1);
    mPozTxt_->clear();
    mKulTxt_->clear();
    bMarker_->setChecked(false);
    jMarker_->setChecked(false);
    idoTart_->setChecked(false);
  }
}

QString MarkerControls::MPoz() const {
  return mPozTxt_->text();
}

QString MarkerControls::MKul() const {
  return mKulTxt_->text();
}

bool MarkerControls::KetMeres() const {
  return twoValue_->isChecked();
}

int MarkerControls::GetMeresTipus(int ix) const {
  return (ix == 0 ? meresCmb_ : meresCmb2_)->currentIndex();
}

void MarkerControls::MeresChosen(int ix, int position) {
  TMDIChild* m = active_ ? active_->Model() : nullptr;
  if (!m || position < 0 || position >= kMerTipDb || position == m->GetMertip(ix)) return;
  m->SetMertip(ix, static_cast<TMerTip>(position));
  m->MarkersUpdate();
}

void MarkerControls::StepMarker(bool bal, bool balra) {
  if (TMDIChild* m = active_ ? active_->Model() : nullptr) m->MarkerLeptetes(bal, balra);
  UpdateState();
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
  if (!ok || !m) return;
  const std::string error = m->MarkerPozValasz(bal, text.toStdString());
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
  UpdateState();
}

bool MarkerControls::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == mPozTxt_ || watched == mKulTxt_) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    TMDIChild* m = active_ ? active_->Model() : nullptr;
    if (watched == mPozTxt_ && m && m->BalMarker()) EnterBalMarkerPos();
    if (watched == mKulTxt_ && m && m->JobbMarker()) EnterJobbMarkerPos();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavlon::ui
