/*
 * Builds the channel roles dialog: one combo per analysis role, a breaker polarity combo and a
 * "find again" check box, all preset from the Roles passed in. Each role combo's item data is a
 * channel number counted from 1, with 0 for "(none)", and RoleText subtracts 1 to get the
 * zero-based index the Roles keep. A user choice in any combo unticks the check box. While it is
 * ticked, RoleText returns an empty string.
 */
#include "ui/RolesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavlon::ui {

RolesDialog::RolesDialog(const std::vector<std::string>& analogNames,
                         const std::vector<std::string>& digitalNames, const analysis::Roles& roles,
                         bool given, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("RolesDialog"));
  setWindowTitle(tr("Channel Roles"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (int i = 0; i < analysis::kRoleCount; ++i) {
    const auto role = static_cast<analysis::Role>(i);
    auto* box = new QComboBox(this);
    // The object name is "Role" followed by the role's name, one per role.
    box->setObjectName(QStringLiteral("Role") + QString::fromLatin1(analysis::RoleName(role)));
    box->addItem(tr("(none)"), 0);
    // Analog roles offer the analog channels. The other roles offer the digital ones.
    const std::vector<std::string>& names = analysis::IsAnalog(role) ? analogNames : digitalNames;
    for (size_t k = 0; k < names.size(); ++k)
      box->addItem(QStringLiteral("%1. %2").arg(k + 1).arg(QString::fromStdString(names[k])),
                   static_cast<int>(k + 1));
    // A stored index of 2 selects item 3, since item 0 is "(none)". A missing or out-of-range
    // index leaves "(none)".
    if (const std::optional<int>& at = roles[role];
        at && *at >= 0 && *at < static_cast<int>(names.size()))
      box->setCurrentIndex(*at + 1);
    choices_[static_cast<size_t>(i)] = box;
    form->addRow(QString::fromLatin1(analysis::RoleName(role)), box);
  }
  breaker_ = new QComboBox(this);
  breaker_->setObjectName(QStringLiteral("BreakerPolarity"));
  breaker_->addItem(tr("from the record"));
  breaker_->addItem(tr("1 = closed"));
  breaker_->addItem(tr("1 = open"));
  // ClosedHigh selects item 1 and OpenHigh item 2. Any other polarity selects item 0, "from the
  // record".
  breaker_->setCurrentIndex(roles.breaker == analysis::BreakerPolarity::ClosedHigh ? 1
                            : roles.breaker == analysis::BreakerPolarity::OpenHigh ? 2
                                                                                   : 0);
  form->addRow(tr("Breaker channel"), breaker_);
  layout->addLayout(form);
  findAgain_ = new QCheckBox(tr("Find the roles from the channels' names, phases and units"), this);
  // Ticked when the roles in force were found rather than given by the user.
  findAgain_->setChecked(!given);
  layout->addWidget(findAgain_);
  auto* note = new QLabel(tr("The roles are kept with the record's format information."), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  // Choosing a channel means giving the roles.
  for (QComboBox* c : choices_)
    connect(c, &QComboBox::activated, this, [this] { findAgain_->setChecked(false); });
  connect(breaker_, &QComboBox::activated, this, [this] { findAgain_->setChecked(false); });
}

std::string RolesDialog::RoleText() const {
  // Ticked means the roles are to be found again, shown by the empty string.
  if (findAgain_->isChecked()) return "";
  // Starts from default Roles. A role left at "(none)" (data 0) is not set.
  analysis::Roles roles;
  for (int i = 0; i < analysis::kRoleCount; ++i) {
    const int n = choices_[static_cast<size_t>(i)]->currentData().toInt();
    // Data 3 becomes channel index 2.
    if (n > 0) roles.channel[static_cast<size_t>(i)] = n - 1;
  }
  // Item 0 maps to Unknown, i.e. the polarity is taken from the record.
  roles.breaker = breaker_->currentIndex() == 1   ? analysis::BreakerPolarity::ClosedHigh
                  : breaker_->currentIndex() == 2 ? analysis::BreakerPolarity::OpenHigh
                                                  : analysis::BreakerPolarity::Unknown;
  return analysis::ToText(roles);
}

}  // namespace tavlon::ui
