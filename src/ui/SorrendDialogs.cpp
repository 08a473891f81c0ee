/*
 * Builds the Qt faces of the Sort/Hide and Select Second Curve dialogs over their models. Every
 * button press or list change first copies the list's selection into the model, lets the model
 * act, then rebuilds the whole list from it. The updating_ flag mutes the list's own signals while
 * that rebuild runs. Execute opens the model for a window, fills the widgets, centres the dialog
 * and runs it modally.
 */
#include "ui/SorrendDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavlon::ui {

namespace {

// Centres a dialog on another window's frame. adjustSize runs first so that width and height are
// the laid-out size. Without a window it does nothing and leaves Qt's own placement.
void Centre(QDialog* d, QWidget* on) {
  if (!on) return;
  d->adjustSize();
  d->move(on->frameGeometry().center() - QPoint(d->width() / 2, d->height() / 2));
}

}  // namespace

SorrendDialog::SorrendDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Sort/Hide"));
  auto* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumSize(220, 300);
  layout->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  up_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
  up_->setToolTip(tr("Forward"));
  down_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
  down_->setToolTip(tr("Backward"));
  show_ = new QPushButton(tr("Show"), this);
  hide_ = new QPushButton(tr("Hide"), this);
  for (QPushButton* b : {up_, down_, show_, hide_}) {
    // Turning off auto-default sends Enter to the OK button instead of to whichever side button
    // has focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* box =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->addWidget(box);
  layout->addLayout(buttons);

  connect(up_, &QPushButton::clicked, this, [this] {
    // The selection is pushed first because the move acts on the selected items, and the user may
    // have changed them since the last rebuild.
    SelectionToModel();
    model_.Up();
    FromModel();
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    SelectionToModel();
    model_.Down();
    FromModel();
  });
  connect(show_, &QPushButton::clicked, this, [this] {
    SelectionToModel();
    model_.Show();
    FromModel();
  });
  connect(hide_, &QPushButton::clicked, this, [this] {
    SelectionToModel();
    model_.Hide();
    FromModel();
  });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // FromModel's clear and refill fire this signal. Ignoring it here stops a rebuild from
    // starting another rebuild.
    if (updating_) return;
    SelectionToModel();
    FromModel();
  });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (updating_) return;
    SelectionToModel();
    // The list row equals the model index because FromModel adds items in model order.
    model_.SetChecked(list_->row(item), item->checkState() == Qt::Checked);
    FromModel();
  });
}

void SorrendDialog::SelectionToModel() {
  for (int i = 0; i < list_->count(); ++i) model_.SetSelected(i, list_->item(i)->isSelected());
}

void SorrendDialog::FromModel() {
  updating_ = true;
  // Rebuilt from scratch each time. Items the model marks as not enabled lose ItemIsEnabled, so
  // they show greyed and can't be picked.
  list_->clear();
  for (const auto& it : model_.Items()) {
    auto* item = new QListWidgetItem(QString::fromStdString(it.Nev), list_);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (it.Enabled) flags |= Qt::ItemIsEnabled;
    item->setFlags(flags);
    item->setCheckState(it.Checked ? Qt::Checked : Qt::Unchecked);
    item->setSelected(it.Selected);
  }
  up_->setEnabled(model_.UpEnabled());
  down_->setEnabled(model_.DownEnabled());
  show_->setEnabled(model_.ShowEnabled());
  hide_->setEnabled(model_.HideEnabled());
  updating_ = false;
}

bool SorrendDialog::Execute(const TMDIChild* window, bool hideNotChanged, QWidget* centreOn) {
  // Returns false without showing the dialog when the model refuses the window.
  if (!model_.Open(window, hideNotChanged)) return false;
  FromModel();
  Centre(this, centreOn);
  return exec() == QDialog::Accepted;
}

SelSecondDialog::SelSecondDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Select Second Curve"));
  auto* layout = new QVBoxLayout(this);
  combo_ = new QComboBox(this);
  combo_->setMinimumWidth(220);
  layout->addWidget(combo_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = box->button(QDialogButtonBox::Ok);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  // Each pick goes to the model, which alone decides whether OK may be pressed.
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int ix) {
    model_.Choose(ix);
    ok_->setEnabled(model_.OkEnabled());
  });
}

bool SelSecondDialog::Execute(const TMDIChild* window, QWidget* centreOn) {
  model_.Open(window);
  // Signals stay blocked while refilling, so clear and addItem don't pass passing indices to the
  // model. The model's own choice is then restored.
  combo_->blockSignals(true);
  combo_->clear();
  for (const std::string& n : model_.Names()) combo_->addItem(QString::fromStdString(n));
  combo_->setCurrentIndex(model_.Choice());
  combo_->blockSignals(false);
  // Set by hand because the blocked signals never ran the handler for the restored choice.
  ok_->setEnabled(model_.OkEnabled());
  Centre(this, centreOn);
  return exec() == QDialog::Accepted;
}

}  // namespace tavlon::ui
