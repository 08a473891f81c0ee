// The "Channel Roles" dialog: which channel is each phase voltage and current, the residual
// quantities, the trip output and the breaker position, for the fault analysis. It opens with
// the roles in force (given or found) and gives back the role text, or empty for "find them".
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "analysis/Roles.h"

class QCheckBox;
class QComboBox;

namespace tavlon::ui {

class RolesDialog : public QDialog {
  Q_OBJECT

 public:
  // analogNames and digitalNames in channel order (numbers from 1); roles: those in force;
  // given: whether the user gave them (else they were found).
  RolesDialog(const std::vector<std::string>& analogNames,
              const std::vector<std::string>& digitalNames, const analysis::Roles& roles,
              bool given, QWidget* parent = nullptr);

  // The role text to keep ("VA=1,..."), empty when the roles are to be found again.
  std::string RoleText() const;
  QComboBox* Choice(analysis::Role role) const { return choices_[static_cast<size_t>(role)]; }
  QCheckBox* FindAgain() const { return findAgain_; }

 private:
  std::array<QComboBox*, analysis::kRoleCount> choices_{};
  QComboBox* breaker_ = nullptr;
  QCheckBox* findAgain_ = nullptr;
};

}  // namespace tavlon::ui
