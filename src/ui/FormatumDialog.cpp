/*
 * Builds the Format Curve window and keeps it in step with its TFormatumDlg model, which decides
 * every value shown. Typing, Enter, focus changes and key presses on the four text fields and the
 * zoom box reach the model through signal handlers and one event filter. FromModel, ShowText and
 * PaintSwatch copy the model's texts, enabled flags and colour back into the widgets. The
 * updating_ flag marks the moments when the dialog itself fills or focuses widgets, so the filter
 * lets those events pass without telling the model. Execute opens the model on a window before
 * anything is shown, and TryOk lets the model judge the whole form.
 */
#include "ui/FormatumDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/MessageBoxes.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

using M = TFormatumDlg::TMezo;

FormatumDialog::FormatumDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Format Curve"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The rows are name 0, units 1, colour 2, zoom 3, maximum 4, minimum 5 and Symmetrical 6. The
  // array index i doubles as the field's TMezo value, so the model's first four fields are taken
  // to be name, units, maximum and minimum, in that order.
  const QString captions[] = {tr("Name:"), tr("Units:"), tr("Scale maximum:"),
                              tr("Scale minimum:")};
  const int rows[] = {0, 1, 4, 5};
  for (int i = 0; i < 4; ++i) {
    labels_[static_cast<size_t>(i)] = new QLabel(captions[i], this);
    edits_[static_cast<size_t>(i)] = new QLineEdit(this);
    grid->addWidget(labels_[static_cast<size_t>(i)], rows[i], 0);
    grid->addWidget(edits_[static_cast<size_t>(i)], rows[i], 1, 1, 2);
    edits_[static_cast<size_t>(i)]->installEventFilter(this);
    const M m = static_cast<M>(i);
    connect(edits_[static_cast<size_t>(i)], &QLineEdit::textEdited, this,
            [this, m](const QString& text) { model_.Typed(m, text.toStdString()); });
    connect(edits_[static_cast<size_t>(i)], &QLineEdit::returnPressed, this, [this, m] {
      std::string error;
      // A refused Enter puts the focus back on the field and shows the model's reason. Either way
      // the field is then redrawn from the model's text.
      if (!model_.EnterKey(m, error)) {
        Edit(m)->setFocus();
        ShowMessage(MessageKind::Error, QString::fromStdString(error));
      }
      ShowText(m);
    });
  }
  edits_[M::mNev]->setMaxLength(static_cast<int>(TFormatumDlg::kNevMax));
  edits_[M::mDim]->setMaxLength(static_cast<int>(TFormatumDlg::kDimMax));

  grid->addWidget(new QLabel(tr("Color:"), this), 2, 0);
  swatch_ = new QFrame(this);
  swatch_->setFrameShape(QFrame::Box);
  swatch_->setFixedSize(64, 20);
  swatch_->setAutoFillBackground(true);
  grid->addWidget(swatch_, 2, 1);
  change_ = new QPushButton(tr("Change..."), this);
  grid->addWidget(change_, 2, 2);
  connect(change_, &QPushButton::clicked, this, [this] {
    // The picker starts from the model's starting colour. Cancel gives an invalid colour, which
    // leaves both the model and the swatch as they were.
    const QColor chosen = QColorDialog::getColor(ToQColor(model_.SzinKezdo()), this);
    if (!chosen.isValid()) return;
    model_.ChooseSzin(FromQColor(chosen));
    PaintSwatch();
  });

  zoomLabel_ = new QLabel(tr("Zoom:"), this);
  grid->addWidget(zoomLabel_, 3, 0);
  zoom_ = new QComboBox(this);
  for (int percent : TFormatumDlg::kNagyitasok)
    zoom_->addItem(QString::fromStdString(TFormatumDlg::NagyitasSzoveg(percent)));
  zoom_->installEventFilter(this);
  // activated is emitted only for the user's own choice, so setting the index from the model is
  // never taken as a choice.
  connect(zoom_, &QComboBox::activated, this, [this](int ix) { model_.ChooseNagyitas(ix); });
  grid->addWidget(zoom_, 3, 1, 1, 2);

  symmetrical_ = new QPushButton(tr("Symmetrical"), this);
  symmetrical_->setToolTip(tr("Minimum:= -1 * Maximum"));
  symmetrical_->setAutoDefault(false);
  connect(symmetrical_, &QPushButton::clicked, this, [this] {
    model_.Szimmetrikus();
    ShowText(M::mMin);
  });
  grid->addWidget(symmetrical_, 6, 1);
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  // Enter belongs to the fields: no button takes it.
  for (QAbstractButton* b : buttons->buttons())
    if (auto* p = qobject_cast<QPushButton*>(b)) {
      p->setAutoDefault(false);
      p->setDefault(false);
    }
  change_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &FormatumDialog::TryOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QLineEdit* FormatumDialog::Edit(M m) const {
  // Only the four text fields have an edit; the zoom box and later fields give null, which
  // ShowText and Execute check for.
  return m <= M::mMin ? edits_[static_cast<size_t>(m)] : nullptr;
}

M FormatumDialog::FieldOf(QObject* o) const {
  for (size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i] == o) return static_cast<M>(i);
  return o == zoom_ ? M::mNagyitas : M::mMezoDb;
}

bool FormatumDialog::eventFilter(QObject* watched, QEvent* event) {
  const M m = FieldOf(watched);
  // Events of objects that are not fields, and every event while updating_ is set, pass through
  // without reaching the model.
  if (m == M::mMezoDb || updating_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // The model is told first, so the text shown and selected on entry is the model's text for
      // editing.
      model_.Enter(m);
      if (m == M::mNagyitas) {
        zoom_->setCurrentIndex(model_.NagyitasIx());
      } else {
        ShowText(m);
        Edit(m)->selectAll();
      }
      break;
    case QEvent::FocusOut:
      // The model is told the field was left, then the field or the zoom box shows what the model
      // kept.
      model_.Leave(m);
      if (m == M::mNagyitas)
        zoom_->setCurrentIndex(model_.NagyitasIx());
      else
        ShowText(m);
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (m == M::mNagyitas) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          std::string error;
          // Enter in the zoom box commits the index shown, then runs the model's Enter; no error
          // is shown here, and the key is eaten.
          model_.ChooseNagyitas(zoom_->currentIndex());
          model_.EnterKey(m, error);
          return true;
        }
        break;
      }
      const QString text = key->text();
      if (text.size() != 1 || !text[0].isPrint()) break;
      // A character beyond ASCII reaches the model's char-based rules as '\x7f', so it is judged
      // as one character.
      const char c = text[0].unicode() < 0x80 ? static_cast<char>(text[0].unicode()) : '\x7f';
      QLineEdit* edit = Edit(m);
      QString rest = edit->text();
      // A selection is replaced by the key, so the scale rule sees only the text that stays; a
      // refused key is swallowed by returning true.
      if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
      const bool ok = (m == M::mNev || m == M::mDim)
                          ? TFormatumDlg::TextKeyAccepted(c)
                          : TFormatumDlg::ScaleKeyAccepted(rest.toStdString(), c);
      if (!ok) return true;
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void FormatumDialog::ShowText(M m) {
  QLineEdit* edit = Edit(m);
  if (!edit) return;
  const QString text = QString::fromStdString(model_.Text(m));
  // setText moves the cursor and drops the selection, so the field is written only when the
  // model's text differs.
  if (edit->text() != text) edit->setText(text);
}

void FormatumDialog::PaintSwatch() {
  QPalette p = swatch_->palette();
  p.setColor(QPalette::Window,
             model_.SzinLathato() ? ToQColor(model_.Szin()) : palette().color(QPalette::Window));
  swatch_->setPalette(p);
}

void FormatumDialog::FromModel() {
  updating_ = true;
  for (int i = 0; i < 4; ++i) {
    const M m = static_cast<M>(i);
    edits_[static_cast<size_t>(i)]->setText(QString::fromStdString(model_.Text(m)));
    edits_[static_cast<size_t>(i)]->setEnabled(model_.Enabled(m));
    labels_[static_cast<size_t>(i)]->setEnabled(model_.Enabled(m));
  }
  zoom_->setCurrentIndex(model_.NagyitasIx());
  zoom_->setEnabled(model_.Enabled(M::mNagyitas));
  zoomLabel_->setEnabled(model_.Enabled(M::mNagyitas));
  symmetrical_->setEnabled(model_.Enabled(M::mSzimmetrikus));
  PaintSwatch();
  updating_ = false;
}

bool FormatumDialog::Execute(TMDIChild* window, QWidget* centreOn) {
  if (!model_.Open(window)) return false;
  FromModel();
  if (centreOn) {
    // The size is laid out first so that the width and height used for centring are final.
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  const M first = model_.KezdoFokusz();
  updating_ = true;  // the first focus shows the field as it is
  if (QLineEdit* e = Edit(first))
    e->setFocus();
  else
    change_->setFocus();
  updating_ = false;
  return exec() == QDialog::Accepted;
}

void FormatumDialog::TryOk() {
  // The field being edited is left first, as a click on OK would leave it.
  if (QWidget* f = focusWidget()) {
    // A field that still has the focus is left first, so a value still being typed is judged by
    // Ok.
    const M m = FieldOf(f);
    if (m != M::mMezoDb) model_.Leave(m);
  }
  std::string error;
  M focus = M::mMezoDb;
  if (model_.Ok(error, focus)) {
    accept();
    return;
  }
  if (QLineEdit* e = Edit(focus)) e->setFocus();
  // An empty error moves the focus without a message.
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
}

}  // namespace tavlon::ui
