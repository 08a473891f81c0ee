/*
 * Builds the three record-settings dialogs. Each constructor lays out its widgets once. Execute
 * fills the fields, centres the dialog, sets the focus and runs it modally. The accept overrides
 * check the text with core functions that return an empty string when it is valid and a message
 * when it is not. On a message the dialog stays open and the value from the last accepted input is
 * kept. FilteredLineEdit screens each typed key before the line edit sees it.
 */
#include "ui/RecordSettingsDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "recordwindow/EltDlg.h"
#include "ui/MessageBoxes.h"

namespace tavlon::ui {

void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // One printable character: the filter decides; keys without text (arrows, Delete, the
  // shortcuts) always pass.
  if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QChar c = text.at(0);
    // Characters outside ASCII reach the filter as '\x7f', so it always judges a single char.
    const char key = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    // The key replaces the selection: the filter judges what stays of the text.
    QString kept = this->text();
    // The filter sees the text without the selection: with "120" and "2" selected, the key is
    // judged against "10".
    if (hasSelectedText()) kept.remove(selectionStart(), selectedText().size());
    if (!filter_(kept.toStdString(), key)) {
      // A rejected key is consumed here, so it is neither inserted nor passed on.
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CentreOn(QDialog* dialog, QWidget* centreOn) {
  // The size is fixed first so that the centring uses the final width and height. A null window
  // leaves the position unchanged.
  dialog->adjustSize();
  if (centreOn)
    dialog->move(centreOn->frameGeometry().center() -
                 QPoint(dialog->width() / 2, dialog->height() / 2));
}

namespace {

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  box->button(QDialogButtonBox::Ok)->setText(QDialog::tr("OK"));
  box->button(QDialogButtonBox::Cancel)->setText(QDialog::tr("Cancel"));
  // accept is virtual, so the OK button runs each dialog's validating override.
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

FilteredLineEdit* TimeEdit(QWidget* parent) {
  return new FilteredLineEdit(
      [](const std::string& text, char key) { return EltolasKeyAccepted(text, key); }, parent);
}

}  // namespace

// --- Shift Curve -------------------------------------------------------------------------------

EltDialog::EltDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EltDlg"));
  setWindowTitle(tr("Shift Curve"));
  auto* layout = new QVBoxLayout(this);
  label1_ = new QLabel(this);
  layout->addWidget(label1_);
  auto* row = new QGridLayout;
  row->addWidget(new QLabel(tr("Shift (+ left, - right):"), this), 0, 0);
  edit_ = TimeEdit(this);
  edit_->setObjectName(QStringLiteral("EltolEdit"));
  // Starts at 0 ms of shift.
  edit_->setText(QStringLiteral("0"));
  row->addWidget(edit_, 0, 1);
  row->addWidget(new QLabel(tr("[ms]"), this), 0, 2);
  layout->addLayout(row);
  layout->addWidget(new QLabel(tr("The modified trigger time will be drawn to 0 ms."), this));
  layout->addWidget(OkCancel(this));
}

bool EltDialog::Execute(const QString& triggerText, QWidget* centreOn) {
  label1_->setText(tr("Trigger time:") + QLatin1Char(' ') + triggerText);
  CentreOn(this, centreOn);
  edit_->setFocus();
  // With all the text selected, the first key typed replaces the old value.
  edit_->selectAll();
  return exec() == QDialog::Accepted;
}

void EltDialog::accept() {
  int value = 0;
  // value is taken only when the error is empty. On an error, Eltolas keeps its last accepted
  // shift and the dialog stays open.
  const std::string error = EltolasErtek(edit_->text().toStdString(), value);
  if (!error.empty()) {
    ShowMessage(MessageKind::Error, QString::fromStdString(error));
    edit_->setFocus();
    return;
  }
  eltolas_ = value;
  QDialog::accept();
}

// --- Set Station Name --------------------------------------------------------------------------

AllomasNevDialog::AllomasNevDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AllomasNevDlg"));
  setWindowTitle(tr("Set Station Name"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The station filter judges the key alone and ignores the text.
  auto noComma = [](const std::string&, char key) { return AllomasKeyAccepted(key); };
  allEdit_ = new FilteredLineEdit(noComma, this);
  allEdit_->setObjectName(QStringLiteral("AllEdit"));
  devEdit_ = new FilteredLineEdit(noComma, this);
  devEdit_->setObjectName(QStringLiteral("DevEdit"));
  allEdit_->setMinimumWidth(240);
  grid->addWidget(new QLabel(tr("Station name:"), this), 0, 0);
  grid->addWidget(allEdit_, 0, 1);
  grid->addWidget(new QLabel(tr("Device ID:"), this), 1, 0);
  grid->addWidget(devEdit_, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(OkCancel(this));
}

bool AllomasNevDialog::Execute(const QString& allomasNev, const QString& devID, QWidget* centreOn) {
  allEdit_->setText(allomasNev);
  devEdit_->setText(devID);
  CentreOn(this, centreOn);
  allEdit_->setFocus();
  return exec() == QDialog::Accepted;
}

QString AllomasNevDialog::AllNev() const {
  // Reads the field itself, so after Cancel it gives whatever was typed.
  return allEdit_->text();
}

QString AllomasNevDialog::DevID() const {
  return devEdit_->text();
}

// --- Window Parameters -------------------------------------------------------------------------

KezdVegIdoDialog::KezdVegIdoDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KezdVegIdoDialog"));
  setWindowTitle(tr("Window Parameters"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  left_ = TimeEdit(this);
  left_->setObjectName(QStringLiteral("LeftPozEdit"));
  right_ = TimeEdit(this);
  right_->setObjectName(QStringLiteral("RightPozEdit"));
  grid->addWidget(new QLabel(tr("Begin time:"), this), 0, 0);
  grid->addWidget(left_, 0, 1);
  grid->addWidget(new QLabel(tr("[ms]"), this), 0, 2);
  grid->addWidget(new QLabel(tr("End time:"), this), 1, 0);
  grid->addWidget(right_, 1, 1);
  grid->addWidget(new QLabel(tr("[ms]"), this), 1, 2);
  layout->addLayout(grid);
  layout->addWidget(OkCancel(this));
}

bool KezdVegIdoDialog::Execute(int balIdo, int jobbIdo, QWidget* centreOn) {
  // These values are what a field is reset to when its text does not parse.
  balIdo_ = balIdo;
  jobbIdo_ = jobbIdo;
  left_->setText(QString::number(balIdo));
  right_->setText(QString::number(jobbIdo));
  CentreOn(this, centreOn);
  left_->setFocus();
  return exec() == QDialog::Accepted;
}

void KezdVegIdoDialog::accept() {
  // Each field: not a number gives the message, the field back at its last accepted value.
  int values[2] = {balIdo_, jobbIdo_};
  FilteredLineEdit* fields[2] = {left_, right_};
  for (int i = 0; i < 2; ++i) {
    const std::string error = IdoMezoErtek(fields[i]->text().toStdString(), values[i]);
    if (!error.empty()) {
      ShowMessage(MessageKind::Error, QString::fromStdString(error));
      fields[i]->setText(QString::number(i == 0 ? balIdo_ : jobbIdo_));
      fields[i]->setFocus();
      return;
    }
  }
  // The members change only once both fields parse. They are set before the pair check, so after a
  // failed pair check a later field error resets that field to these new values.
  balIdo_ = values[0];
  jobbIdo_ = values[1];
  // The pair is checked only after both fields have parsed.
  const std::string error = KezdVegEllenoriz(balIdo_, jobbIdo_);
  if (!error.empty()) {
    ShowMessage(MessageKind::Error, QString::fromStdString(error));
    left_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace tavlon::ui
