/*
 * Builds the New Curve window with two tabs, each driven by its own form model. The Arithmetic tab
 * uses TKepzesForm: one or two curves, an operation, the constants A to C and a name. The Over
 * time tab uses TOverTimeForm: a derived quantity, its sources and its options. Every user change
 * goes to the matching model and is followed by FromModel or FromOverTime, which rebuild the
 * widgets under updating_ so that their own signals do not loop back. Execute opens both models on
 * the window before the curve lists are filled, and OK is enabled and judged by whichever tab is
 * in front.
 */
#include "ui/KepzesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "curves/ZirCurve.h"
#include "recordwindow/MDIChild.h"
#include "ui/MessageBoxes.h"

namespace tavlon::ui {

KepzesDialog::KepzesDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("New Curve"));
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  outer->addWidget(tabs_);
  auto* arithmetic = new QWidget(tabs_);
  // Tab order matters: OverTimeChosen takes index 1 as the Over time tab. currentChanged is
  // connected only after both tabs exist, so adding them does not call UpdateOk before ok_ is
  // created.
  tabs_->addTab(arithmetic, tr("Arithmetic"));
  tabs_->addTab(MakeOverTimePage(), tr("Over time"));
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { UpdateOk(); });
  auto* layout = new QVBoxLayout(arithmetic);
  QWidget* page = arithmetic;

  auto* sources = new QGroupBox(tr(" Sources "), page);
  auto* sourcesLayout = new QHBoxLayout(sources);
  one_ = new QRadioButton(tr("1 curve"), sources);
  two_ = new QRadioButton(tr("2 curves"), sources);
  sourcesLayout->addWidget(one_);
  sourcesLayout->addWidget(two_);
  layout->addWidget(sources);

  auto* curves = new QHBoxLayout;
  auto* box1 = new QGroupBox(tr(" 1st curve "), page);
  gorbe1_ = new QComboBox(box1);
  (new QVBoxLayout(box1))->addWidget(gorbe1_);
  box2_ = new QGroupBox(tr(" 2nd curve "), page);
  gorbe2_ = new QComboBox(box2_);
  (new QVBoxLayout(box2_))->addWidget(gorbe2_);
  curves->addWidget(box1);
  curves->addWidget(box2_);
  layout->addLayout(curves);

  auto* middle = new QHBoxLayout;
  auto* opBox = new QGroupBox(tr(" Operation "), page);
  auto* opLayout = new QVBoxLayout(opBox);
  const QString opNames[] = {tr("Add"), tr("Subtract"), tr("Multiply"), tr("Divide")};
  for (int i = 0; i < 4; ++i) {
    // The button's index is the TKepzesMuvelet value (Add 0, Subtract 1, Multiply 2, Divide 3).
    // FromModel uses the same mapping to check the model's operation.
    ops_[i] = new QRadioButton(opNames[i], opBox);
    opLayout->addWidget(ops_[i]);
    connect(ops_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Each change fires toggled twice, off for the old button and on for the new one, so only
      // the on signal reaches the model.
      if (!on || updating_) return;
      model_.SetMuvelet(static_cast<TKepzesMuvelet>(i));
      FromModel();
    });
  }
  middle->addWidget(opBox);
  auto* constBox = new QGroupBox(tr(" Constants "), page);
  auto* constLayout = new QGridLayout(constBox);
  a_ = new QLineEdit(constBox);
  b_ = new QLineEdit(constBox);
  c_ = new QLineEdit(constBox);
  bLabel_ = new QLabel(tr("B ="), constBox);
  cLabel_ = new QLabel(tr("C ="), constBox);
  constLayout->addWidget(new QLabel(tr("A ="), constBox), 0, 0);
  constLayout->addWidget(a_, 0, 1);
  constLayout->addWidget(bLabel_, 1, 0);
  constLayout->addWidget(b_, 1, 1);
  constLayout->addWidget(cLabel_, 2, 0);
  constLayout->addWidget(c_, 2, 1);
  middle->addWidget(constBox);
  layout->addLayout(middle);

  auto* sampleBox = new QGroupBox(tr(" Sample "), page);
  sample_ = new QLabel(sampleBox);
  (new QVBoxLayout(sampleBox))->addWidget(sample_);
  layout->addWidget(sampleBox);

  auto_ = new QCheckBox(tr(" Set curve name automatically"), page);
  layout->addWidget(auto_);
  calcBox_ = new QGroupBox(tr(" Calculated curve "), page);
  auto* calcLayout = new QGridLayout(calcBox_);
  name_ = new QLineEdit(calcBox_);
  units_ = new QLineEdit(calcBox_);
  calcLayout->addWidget(new QLabel(tr("Name:"), calcBox_), 0, 0);
  calcLayout->addWidget(name_, 0, 1);
  calcLayout->addWidget(new QLabel(tr("Units:"), calcBox_), 1, 0);
  calcLayout->addWidget(units_, 1, 1);
  layout->addWidget(calcBox_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(ok_, &QPushButton::clicked, this, &KepzesDialog::TryOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // one_ and two_ share a group box, which makes them exclusive. So one_'s toggled covers both
  // choices: on means one curve, off means two.
  connect(one_, &QRadioButton::toggled, this, [this](bool on) {
    if (updating_) return;
    model_.SetEgyGorbe(on);
    FromModel();
  });
  connect(gorbe1_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_) return;
    // A new source curve can change the preview, the automatic name and whether OK applies, so the
    // whole form is redrawn.
    model_.SetGorbe1(ix);
    FromModel();
  });
  connect(gorbe2_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_) return;
    model_.SetGorbe2(ix);
    FromModel();
  });
  // Each constant's edit is paired with its model setter as a member-function pointer, so one loop
  // installs the key filter and the edit handler for A, B and C alike.
  const std::pair<QLineEdit*, void (TKepzesForm::*)(const std::string&)> constants[] = {
      {a_, &TKepzesForm::SetA}, {b_, &TKepzesForm::SetB}, {c_, &TKepzesForm::SetC}};
  for (const auto& [edit, setter] : constants) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, setter](const QString& text) {
      (model_.*setter)(text.toStdString());
      // FromModel rewrites a constant only when its text differs from the model's, so the edit
      // being typed in keeps its cursor.
      FromModel();
    });
  }
  name_->installEventFilter(this);
  units_->installEventFilter(this);
  // Name and units go to the model without a redraw. FromModel writes these fields only while the
  // name is automatic, and then they are read-only.
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetGorbeNev(text.toStdString()); });
  connect(units_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetGorbeDim(text.toStdString()); });
  connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    // Turning automatic naming off leaves the last automatic name and units in the fields, for the
    // user to edit.
    model_.SetAutoName(on);
    FromModel();
  });
}

bool KepzesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Only single characters are judged; keys without text, such as arrows, pass through. ASCII
    // goes to the model's rules: NameKeyAccepted for name and units, ConstantKeyAccepted for A, B
    // and C. A printable character beyond ASCII is refused in a constant but left to name and
    // units.
    if (text.size() == 1 && text[0].unicode() < 0x80) {
      const char key = static_cast<char>(text[0].unicode());
      if (watched == name_ || watched == units_) {
        if (!TKepzesForm::NameKeyAccepted(key)) return true;
      } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        // A selection is replaced: the rule looks at what stays.
        QString rest = edit->text();
        if (edit->hasSelectedText())
          rest.remove(edit->selectionStart(), edit->selectedText().size());
        if (!TKepzesForm::ConstantKeyAccepted(rest.toStdString(), key)) return true;
      }
    } else if (text.size() == 1 && qobject_cast<QLineEdit*>(watched) && watched != name_ &&
               watched != units_ && text[0].isPrint()) {
      return true;  // no other characters in a constant
    }
  }
  return QDialog::eventFilter(watched, event);
}

void KepzesDialog::FromModel() {
  updating_ = true;
  const bool one = model_.EgyGorbe();
  one_->setChecked(one);
  two_->setChecked(!one);
  gorbe1_->setCurrentIndex(model_.Gorbe1());
  gorbe2_->setCurrentIndex(model_.Gorbe2());
  // One-curve mode hides the second curve, Subtract, Divide and the B and C constants, leaving Add
  // and Multiply with A alone.
  box2_->setVisible(!one);
  for (QWidget* w : {static_cast<QWidget*>(ops_[1]), static_cast<QWidget*>(ops_[3]),
                     static_cast<QWidget*>(bLabel_), static_cast<QWidget*>(b_),
                     static_cast<QWidget*>(cLabel_), static_cast<QWidget*>(c_)})
    w->setVisible(!one);
  ops_[static_cast<int>(model_.Muvelet())]->setChecked(true);
  if (a_->text().toStdString() != model_.A()) a_->setText(QString::fromStdString(model_.A()));
  if (b_->text().toStdString() != model_.B()) b_->setText(QString::fromStdString(model_.B()));
  if (c_->text().toStdString() != model_.C()) c_->setText(QString::fromStdString(model_.C()));
  // The sample is the model's preview, rebuilt after every change that goes through FromModel.
  sample_->setText(QString::fromStdString(model_.Preview()));
  auto_->setChecked(model_.AutoName());
  calcBox_->setEnabled(!model_.AutoName());
  name_->setReadOnly(model_.AutoName());
  units_->setReadOnly(model_.AutoName());
  // While the name is automatic, the model's name and units overwrite the fields; otherwise what
  // the user typed stays.
  if (model_.AutoName()) {
    name_->setText(QString::fromStdString(model_.GorbeNev()));
    units_->setText(QString::fromStdString(model_.GorbeDim()));
  }
  updating_ = false;
  UpdateOk();
}

void KepzesDialog::UpdateOk() {
  // OK follows the model of the tab in front, so a valid arithmetic form does not enable OK on an
  // incomplete Over time tab, or the reverse.
  ok_->setEnabled(OverTimeChosen() ? overTime_.OkEnabled() : model_.OkEnabled());
}

bool KepzesDialog::OverTimeChosen() const {
  return tabs_->currentIndex() == 1;
}

QString KepzesDialog::KindCaption(analysis::DerivedKind kind) {
  using K = analysis::DerivedKind;
  switch (kind) {
    case K::Rms:
      return tr("RMS (one cycle)");
    case K::Magnitude:
      return tr("Fundamental (RMS)");
    case K::Angle:
      return tr("Angle of the fundamental");
    case K::Harmonic:
      return tr("Harmonic (RMS)");
    case K::HarmonicPercent:
      return tr("Harmonic in percent of the fundamental");
    case K::Thd:
      return tr("Total harmonic distortion (THD)");
    case K::Zero:
      return tr("Zero sequence");
    case K::Positive:
      return tr("Positive sequence");
    case K::Negative:
      return tr("Negative sequence");
    case K::ZeroAngle:
      return tr("Zero sequence angle");
    case K::NegativeAngle:
      return tr("Negative sequence angle");
    case K::Unbalance:
      return tr("Unbalance (negative / positive sequence)");
    case K::Active:
      return tr("Active power P");
    case K::Reactive:
      return tr("Reactive power Q");
    case K::Apparent:
      return tr("Apparent power S");
    case K::PowerFactor:
      return tr("Power factor");
    case K::Active3:
      return tr("Three-phase active power P3");
    case K::Reactive3:
      return tr("Three-phase reactive power Q3");
    case K::Apparent3:
      return tr("Three-phase apparent power S3");
    case K::PowerFactor3:
      return tr("Three-phase power factor");
    case K::Frequency:
      return tr("Frequency");
    case K::Rocof:
      return tr("Rate of change of frequency");
    case K::Resistance:
      return tr("Loop resistance R");
    case K::Reactance:
      return tr("Loop reactance X");
    case K::Impedance:
      return tr("Loop impedance |Z|");
  }
  // A value outside the listed kinds gets an empty caption.
  return QString();
}

QWidget* KepzesDialog::MakeOverTimePage() {
  auto* page = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  kind_ = new QComboBox(page);
  sources_ = new QComboBox(page);
  grid->addWidget(new QLabel(tr("Quantity:"), page), 0, 0);
  grid->addWidget(kind_, 0, 1);
  grid->addWidget(new QLabel(tr("Sources:"), page), 1, 0);
  grid->addWidget(sources_, 1, 1);
  // Seven picker rows, 2 to 8, cover the most curves a kind takes: three voltages, three currents
  // and a residual current. FromOverTime shows only as many as the kind needs.
  for (int k = 0; k < 7; ++k) {
    pickerLabels_[k] = new QLabel(page);
    pickers_[k] = new QComboBox(page);
    grid->addWidget(pickerLabels_[k], 2 + k, 0);
    grid->addWidget(pickers_[k], 2 + k, 1);
  }
  orderLabel_ = new QLabel(tr("Harmonic order:"), page);
  order_ = new QSpinBox(page);
  order_->setRange(0, 50);
  grid->addWidget(orderLabel_, 9, 0);
  grid->addWidget(order_, 9, 1);
  referenceLabel_ = new QLabel(tr("Reference curve:"), page);
  reference_ = new QComboBox(page);
  grid->addWidget(referenceLabel_, 10, 0);
  grid->addWidget(reference_, 10, 1);
  loopLabel_ = new QLabel(tr("Loop:"), page);
  loop_ = new QComboBox(page);
  // The single loops come first, in kDerivedLoops order, then three group entries. SetLoop
  // receives the combo index itself: the index equal to the length of kDerivedLoops means the
  // earth loops, the next one the phase loops, and the one after that all six.
  for (const char* name : analysis::kDerivedLoops) loop_->addItem(QString::fromLatin1(name));
  loop_->addItem(tr("Earth loops (AG, BG, CG)"));
  loop_->addItem(tr("Phase loops (AB, BC, CA)"));
  loop_->addItem(tr("All six loops"));
  grid->addWidget(loopLabel_, 11, 0);
  grid->addWidget(loop_, 11, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* result = new QGroupBox(tr(" New curves "), page);
  auto* resultLayout = new QVBoxLayout(result);
  names_ = new QLabel(result);
  names_->setWordWrap(true);
  cycle_ = new QLabel(result);
  resultLayout->addWidget(names_);
  resultLayout->addWidget(cycle_);
  layout->addWidget(result);
  layout->addStretch(1);

  // The handlers are connected only after loop_ is filled, so filling it does not reach the model.
  // An index of -1, as a cleared list reports, is ignored.
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_ || ix < 0) return;
    // The combo index addresses Kinds(), and FromOverTime adds the items in that same order.
    overTime_.SetKind(overTime_.Kinds()[static_cast<size_t>(ix)]);
    FromOverTime();
  });
  connect(sources_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_ || ix < 0) return;
    overTime_.SetSet(ix);
    FromOverTime();
  });
  for (int k = 0; k < 7; ++k)
    connect(pickers_[k], &QComboBox::currentIndexChanged, this, [this, k](int ix) {
      if (updating_ || ix < 0) return;
      // An optional picker lists "none" first.
      overTime_.SetPicker(k, overTime_.PickerOptional(k) ? ix - 1 : ix);
      FromOverTime();
    });
  connect(order_, &QSpinBox::valueChanged, this, [this](int v) {
    if (updating_) return;
    overTime_.SetOrder(v);
    FromOverTime();
  });
  connect(reference_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_ || ix < 0) return;
    overTime_.SetReference(ix);
    FromOverTime();
  });
  connect(loop_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_ || ix < 0) return;
    overTime_.SetLoop(ix);
    FromOverTime();
  });
  return page;
}

void KepzesDialog::FromOverTime() {
  using K = analysis::DerivedKind;
  // Every combo box is cleared and refilled on each change, since the kinds, sets and pickers
  // offered depend on the choices made. updating_ keeps the signals this raises away from the
  // handlers.
  updating_ = true;
  const auto& curves = overTime_.Curves();
  auto names = [&](const std::vector<int>& list) {
    QStringList n;
    for (int c : list)
      n << QString::fromStdString(c >= 0 && c < static_cast<int>(curves.size())
                                      ? curves[static_cast<size_t>(c)]->Name()
                                      : std::string("?"));
    return n.join(QStringLiteral(", "));
  };
  kind_->clear();
  for (K k : overTime_.Kinds()) kind_->addItem(KindCaption(k));
  const auto& kinds = overTime_.Kinds();
  // The model's kind is located by its position in Kinds(), the same order the items were added
  // in.
  kind_->setCurrentIndex(
      static_cast<int>(std::find(kinds.begin(), kinds.end(), overTime_.Kind()) - kinds.begin()));

  sources_->clear();
  static const char* const kPhases[3] = {"A", "B", "C"};
  for (const TOverTimeForm::TSourceSet& set : overTime_.Sets()) {
    const QString list = names(set.Shown);
    QString caption;
    switch (set.Kind) {
      case TOverTimeForm::TSetKind::Voltages:
        caption = tr("Phase voltages (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::Currents:
        caption = tr("Phase currents (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::ResidualVoltage:
        caption = tr("Residual voltage (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::ResidualCurrent:
        caption = tr("Residual current (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::Phase:
        caption = tr("Phase %1 (%2)").arg(QString::fromLatin1(kPhases[set.Phase]), list);
        break;
      case TOverTimeForm::TSetKind::EachPhase:
        caption = tr("Each phase (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::VoltagesCurrents:
        caption = tr("Phase voltages and currents (%1)").arg(list);
        break;
      case TOverTimeForm::TSetKind::VoltagesCurrentsRes:
        caption = tr("Phase voltages and currents, residual current (%1)").arg(list);
        break;
    }
    sources_->addItem(caption);
  }
  // The entry after the last set stands for choosing the curves one by one in the pickers; its
  // index equals the number of sets.
  sources_->addItem(tr("Curves chosen below"));
  sources_->setCurrentIndex(overTime_.Set());

  // The pickers the kind takes, shown while the curves are chosen one by one.
  const int count = overTime_.PickerCount();
  QStringList labels;
  switch (count) {
    case 1:
      labels << tr("Curve:");
      break;
    case 2:
      labels << tr("Voltage:") << tr("Current:");
      break;
    case 3:
      labels << tr("Phase A:") << tr("Phase B:") << tr("Phase C:");
      break;
    // Any count other than 1 to 3 takes all seven labels, and the loop below shows only the first
    // count of them.
    default:
      labels << tr("Voltage A:") << tr("Voltage B:") << tr("Voltage C:") << tr("Current A:")
             << tr("Current B:") << tr("Current C:") << tr("Residual current:");
  }
  const bool chosen = overTime_.ChosenCurves();
  for (int k = 0; k < 7; ++k) {
    // Pickers appear only when the sources are the curves chosen below, and only up to the kind's
    // count; the others are hidden and not refilled.
    const bool shown = chosen && k < count;
    pickerLabels_[k]->setVisible(shown);
    pickers_[k]->setVisible(shown);
    if (!shown) continue;
    pickerLabels_[k]->setText(labels[k]);
    pickers_[k]->clear();
    const bool optional = overTime_.PickerOptional(k);
    // The optional first entry stands for the sum of the phase currents and is -1 in the model.
    if (optional) pickers_[k]->addItem(tr("(the sum of the phase currents)"));
    for (const TZirCurve* c : curves) pickers_[k]->addItem(QString::fromStdString(c->Name()));
    pickers_[k]->setCurrentIndex(overTime_.Picker(k) + (optional ? 1 : 0));
  }
  const K kind = overTime_.Kind();
  orderLabel_->setVisible(TOverTimeForm::TakesOrder(kind));
  order_->setVisible(TOverTimeForm::TakesOrder(kind));
  order_->setValue(overTime_.Order());
  referenceLabel_->setVisible(TOverTimeForm::TakesReference(kind));
  reference_->setVisible(TOverTimeForm::TakesReference(kind));
  reference_->clear();
  // The reference list is refilled on each pass whether it is shown or not, so its index follows
  // the model.
  for (const TZirCurve* c : curves) reference_->addItem(QString::fromStdString(c->Name()));
  reference_->setCurrentIndex(overTime_.Reference());
  loopLabel_->setVisible(TOverTimeForm::TakesLoop(kind));
  loop_->setVisible(TOverTimeForm::TakesLoop(kind));
  loop_->setCurrentIndex(overTime_.Loop());

  QStringList made;
  for (const std::string& n : overTime_.Names()) made << QString::fromStdString(n);
  // When the model gives no curve names, the label asks for the source curves instead.
  names_->setText(made.isEmpty() ? tr("Choose the curves the quantity is computed from.")
                                 : made.join(QStringLiteral(", ")));
  updating_ = false;
  UpdateOk();
}

bool KepzesDialog::Execute(const TMDIChild* window, QWidget* centreOn) {
  // Both models must open on the window. If the first refuses, the second is not opened, the
  // dialog is not shown, and false is returned.
  if (!model_.Open(window) || !overTime_.Open(window)) return false;
  // The frequency is written with two decimals in the user's locale; for example, 50 appears as
  // 50.00 in an English locale.
  cycle_->setText(tr("Over a sliding window of one cycle at %1 Hz.")
                      .arg(QLocale().toString(window->UsedFrequency(), 'f', 2)));
  // Filling the lists would fire currentIndexChanged and set the model's curves to index 0.
  // updating_ blocks this, and FromModel then selects the model's own curves.
  updating_ = true;
  gorbe1_->clear();
  gorbe2_->clear();
  for (const TZirCurve* c : model_.Curves()) {
    gorbe1_->addItem(QString::fromStdString(c->Name()));
    gorbe2_->addItem(QString::fromStdString(c->Name()));
  }
  updating_ = false;
  // A name the user set is loaded only here, because FromModel writes the name and units only
  // while they are automatic.
  if (!model_.AutoName()) {
    name_->setText(QString::fromStdString(model_.GorbeNev()));
    units_->setText(QString::fromStdString(model_.GorbeDim()));
  }
  FromModel();
  FromOverTime();
  if (centreOn) {
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  return exec() == QDialog::Accepted;
}

void KepzesDialog::TryOk() {
  if (OverTimeChosen()) {
    // On the Over time tab, OK accepts only when that model allows it, with no message otherwise.
    if (overTime_.OkEnabled()) accept();
    return;
  }
  std::string error;
  TKepzesForm::TFocus focus;
  if (model_.Ok(error, focus)) {
    accept();
    return;
  }
  // After a refusal the form is redrawn from the model, then the focus goes to the field the model
  // names. Any other focus value leaves the focus where it is.
  FromModel();
  QLineEdit* target = focus == TKepzesForm::TFocus::Name ? name_
                      : focus == TKepzesForm::TFocus::A  ? a_
                      : focus == TKepzesForm::TFocus::B  ? b_
                      : focus == TKepzesForm::TFocus::C  ? c_
                                                         : nullptr;
  if (target) target->setFocus();
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
}

}  // namespace tavlon::ui
