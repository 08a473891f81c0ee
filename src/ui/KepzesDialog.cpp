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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "curves/ZirCurve.h"
#include "ui/MessageBoxes.h"

namespace tavlon::ui {

KepzesDialog::KepzesDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("New Curve"));
  auto* layout = new QVBoxLayout(this);

  auto* sources = new QGroupBox(tr(" Sources "), this);
  auto* sourcesLayout = new QHBoxLayout(sources);
  one_ = new QRadioButton(tr("1 curve"), sources);
  two_ = new QRadioButton(tr("2 curves"), sources);
  sourcesLayout->addWidget(one_);
  sourcesLayout->addWidget(two_);
  layout->addWidget(sources);

  auto* curves = new QHBoxLayout;
  auto* box1 = new QGroupBox(tr(" 1st curve "), this);
  gorbe1_ = new QComboBox(box1);
  (new QVBoxLayout(box1))->addWidget(gorbe1_);
  box2_ = new QGroupBox(tr(" 2nd curve "), this);
  gorbe2_ = new QComboBox(box2_);
  (new QVBoxLayout(box2_))->addWidget(gorbe2_);
  curves->addWidget(box1);
  curves->addWidget(box2_);
  layout->addLayout(curves);

  auto* middle = new QHBoxLayout;
  auto* opBox = new QGroupBox(tr(" Operation "), this);
  auto* opLayout = new QVBoxLayout(opBox);
  const QString opNames[] = {tr("Add"), tr("Subtract"), tr("Multiply"), tr("Divide")};
  for (int i = 0; i < 4; ++i) {
    ops_[i] = new QRadioButton(opNames[i], opBox);
    opLayout->addWidget(ops_[i]);
    connect(ops_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on || updating_) return;
      model_.SetMuvelet(static_cast<TKepzesMuvelet>(i));
      FromModel();
    });
  }
  middle->addWidget(opBox);
  auto* constBox = new QGroupBox(tr(" Constants "), this);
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

  auto* sampleBox = new QGroupBox(tr(" Sample "), this);
  sample_ = new QLabel(sampleBox);
  (new QVBoxLayout(sampleBox))->addWidget(sample_);
  layout->addWidget(sampleBox);

  auto_ = new QCheckBox(tr(" Set curve name automatically"), this);
  layout->addWidget(auto_);
  calcBox_ = new QGroupBox(tr(" Calculated curve "), this);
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
  layout->addWidget(buttons);

  connect(one_, &QRadioButton::toggled, this, [this](bool on) {
    if (updating_) return;
    model_.SetEgyGorbe(on);
    FromModel();
  });
  connect(gorbe1_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_) return;
    model_.SetGorbe1(ix);
    FromModel();
  });
  connect(gorbe2_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    if (updating_) return;
    model_.SetGorbe2(ix);
    FromModel();
  });
  const std::pair<QLineEdit*, void (TKepzesForm::*)(const std::string&)> constants[] = {
      {a_, &TKepzesForm::SetA}, {b_, &TKepzesForm::SetB}, {c_, &TKepzesForm::SetC}};
  for (const auto& [edit, setter] : constants) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, setter](const QString& text) {
      (model_.*setter)(text.toStdString());
      FromModel();
    });
  }
  name_->installEventFilter(this);
  units_->installEventFilter(this);
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetGorbeNev(text.toStdString()); });
  connect(units_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetGorbeDim(text.toStdString()); });
  connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    model_.SetAutoName(on);
    FromModel();
  });
}

bool KepzesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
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
  box2_->setVisible(!one);
  for (QWidget* w : {static_cast<QWidget*>(ops_[1]), static_cast<QWidget*>(ops_[3]),
                     static_cast<QWidget*>(bLabel_), static_cast<QWidget*>(b_),
                     static_cast<QWidget*>(cLabel_), static_cast<QWidget*>(c_)})
    w->setVisible(!one);
  ops_[static_cast<int>(model_.Muvelet())]->setChecked(true);
  if (a_->text().toStdString() != model_.A()) a_->setText(QString::fromStdString(model_.A()));
  if (b_->text().toStdString() != model_.B()) b_->setText(QString::fromStdString(model_.B()));
  if (c_->text().toStdString() != model_.C()) c_->setText(QString::fromStdString(model_.C()));
  sample_->setText(QString::fromStdString(model_.Preview()));
  auto_->setChecked(model_.AutoName());
  calcBox_->setEnabled(!model_.AutoName());
  name_->setReadOnly(model_.AutoName());
  units_->setReadOnly(model_.AutoName());
  if (model_.AutoName()) {
    name_->setText(QString::fromStdString(model_.GorbeNev()));
    units_->setText(QString::fromStdString(model_.GorbeDim()));
  }
  ok_->setEnabled(model_.OkEnabled());
  updating_ = false;
}

bool KepzesDialog::Execute(const TMDIChild* window, QWidget* centreOn) {
  if (!model_.Open(window)) return false;
  updating_ = true;
  gorbe1_->clear();
  gorbe2_->clear();
  for (const TZirCurve* c : model_.Curves()) {
    gorbe1_->addItem(QString::fromStdString(c->Name()));
    gorbe2_->addItem(QString::fromStdString(c->Name()));
  }
  updating_ = false;
  if (!model_.AutoName()) {
    name_->setText(QString::fromStdString(model_.GorbeNev()));
    units_->setText(QString::fromStdString(model_.GorbeDim()));
  }
  FromModel();
  if (centreOn) {
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  return exec() == QDialog::Accepted;
}

void KepzesDialog::TryOk() {
  std::string error;
  TKepzesForm::TFocus focus;
  if (model_.Ok(error, focus)) {
    accept();
    return;
  }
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
