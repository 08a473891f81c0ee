/*
 * Builds the line dialog, reads its numbers in the locale's form or with a decimal point, and
 * checks them as the location does. The constructor fills the fields from the given setup. Each
 * edit and unit or basis change leads to ShowImpedances, which runs Read to preview Z1, Z0 and kL.
 * On OK, done() runs Read again and keeps the result only when it succeeds, otherwise it keeps the
 * dialog open with the wrong field focused. "No Line Data" sets cleared_ and accepts, which leaves
 * no line.
 */
#include "ui/LineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <complex>
#include <tuple>

#include "ui/MessageBoxes.h"

namespace tavlon::ui {

namespace {

// The order R1, X1, R0, X0 matches line_, local_ and remote_, the field object names Field() looks
// up, and the names that check messages begin with.
constexpr const char* kImpedanceNames[4] = {"R1", "X1", "R0", "X0"};

// For example 1.4711 rad gives "84.3°", with one decimal in the locale's form.
QString Degrees(double radians) {
  return QLocale().toString(radians * 180.0 / 3.14159265358979323846, 'f', 1) +
         QStringLiteral("\u00b0");
}

// "31.623 Ω ∠ 84.3°": a magnitude with its unit (none for a ratio) and an angle.
QString Polar(std::complex<double> z, int digits, const QString& unit = QString()) {
  return QLocale().toString(std::abs(z), 'f', digits) + unit + QStringLiteral(" \u2220 ") +
         Degrees(std::arg(z));
}

}  // namespace

// In a German locale "1,5" reads through the locale. There "1.5" fails, because the point is a
// group separator and those are rejected, so the C locale reads it as 1.5. Blank text, infinity
// and NaN give false. value may be overwritten even when false is returned.
bool ReadNumberText(const QString& text, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  value = locale.toDouble(t, &ok);
  if (!ok) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    value = c.toDouble(t, &ok);
  }
  return ok && std::isfinite(value);
}

QString NumberText(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Twelve significant digits with no group separator, so ReadNumberText reads the text back: 0.1
  // shows as "0.1".
  return locale.toString(value, 'g', 12);
}

LineDialog::LineDialog(const std::optional<LineSetup>& setup, bool reverseCurrent,
                       const QString& transformers, const QString& keptFor, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("LineDialog"));
  setWindowTitle(tr("Line Parameters"));
  auto* layout = new QVBoxLayout(this);
  // Each field refreshes the impedance preview on every keystroke.
  auto field = [this](const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMinimumWidth(90);
    connect(edit, &QLineEdit::textChanged, this, &LineDialog::ShowImpedances);
    return edit;
  };

  auto* form = new QFormLayout;
  name_ = field(QStringLiteral("Name"));
  name_->setMaxLength(200);
  form->addRow(tr("Name:"), name_);
  auto* lengthRow = new QHBoxLayout;
  length_ = field(QStringLiteral("Length"));
  unit_ = new QComboBox(this);
  unit_->setObjectName(QStringLiteral("LengthUnit"));
  unit_->addItem(tr("km"));
  unit_->addItem(tr("mile"));
  lengthRow->addWidget(length_);
  lengthRow->addWidget(unit_);
  lengthRow->addStretch();
  form->addRow(tr("Length:"), lengthRow);
  basis_ = new QComboBox(this);
  basis_->setObjectName(QStringLiteral("Basis"));
  // Item 0's text depends on the length unit and is set by Relabel.
  basis_->addItem(QString());
  basis_->addItem(tr("for the whole line"));
  form->addRow(tr("Impedances given:"), basis_);
  side_ = new QComboBox(this);
  side_->setObjectName(QStringLiteral("Side"));
  side_->addItem(tr("primary ohms"));
  side_->addItem(tr("secondary ohms"));
  form->addRow(tr("Ohms:"), side_);
  layout->addLayout(form);

  // The sequence impedances: R and X columns, positive and zero sequence rows.
  auto* grid = new QGridLayout;
  // Row 0 holds the column headings, whose unit Relabel fills in.
  for (int c = 0; c < 2; ++c) {
    units_[static_cast<size_t>(c)] = new QLabel(this);
    grid->addWidget(units_[static_cast<size_t>(c)], 0, c + 1);
  }
  grid->addWidget(new QLabel(tr("Positive sequence"), this), 1, 0);
  grid->addWidget(new QLabel(tr("Zero sequence"), this), 2, 0);
  // k / 2 picks the row (positive for R1 and X1, zero for R0 and X0) and k % 2 picks the R or X
  // column; X0 (k = 3) goes to row 2, column 2.
  for (int k = 0; k < 4; ++k) {
    line_[static_cast<size_t>(k)] = field(QString::fromLatin1(kImpedanceNames[k]));
    grid->addWidget(line_[static_cast<size_t>(k)], 1 + k / 2, 1 + k % 2);
  }
  layout->addLayout(grid);
  impedances_ = new QLabel(this);
  impedances_->setObjectName(QStringLiteral("LineImpedances"));
  impedances_->setWordWrap(true);
  layout->addWidget(impedances_);
  if (!transformers.isEmpty()) {
    auto* note = new QLabel(transformers, this);
    note->setObjectName(QStringLiteral("Transformers"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }

  sources_ =
      new QGroupBox(tr("Source impedances (the modified Takagi method's correction angle)"), this);
  sources_->setObjectName(QStringLiteral("Sources"));
  // Unchecked, the group disables its fields and Read takes no sources.
  sources_->setCheckable(true);
  auto* sgrid = new QGridLayout(sources_);
  const char* const columns[4] = {"R1", "X1", "R0", "X0"};
  for (int k = 0; k < 4; ++k)
    sgrid->addWidget(
        new QLabel(QString::fromLatin1(columns[k]) + QStringLiteral(" (\u03a9)"), sources_), 0,
        k + 1);
  sgrid->addWidget(new QLabel(tr("Behind this end"), sources_), 1, 0);
  sgrid->addWidget(new QLabel(tr("Behind the other end"), sources_), 2, 0);
  for (int k = 0; k < 4; ++k) {
    local_[static_cast<size_t>(k)] =
        field(QStringLiteral("Local") + QString::fromLatin1(kImpedanceNames[k]));
    remote_[static_cast<size_t>(k)] =
        field(QStringLiteral("Remote") + QString::fromLatin1(kImpedanceNames[k]));
    sgrid->addWidget(local_[static_cast<size_t>(k)], 1, k + 1);
    sgrid->addWidget(remote_[static_cast<size_t>(k)], 2, k + 1);
  }
  layout->addWidget(sources_);

  reverse_ = new QCheckBox(
      tr("Reverse current direction (current transformers point into the bus)"), this);
  reverse_->setObjectName(QStringLiteral("ReverseCurrent"));
  reverse_->setChecked(reverseCurrent);
  layout->addWidget(reverse_);
  if (!keptFor.isEmpty()) {
    auto* kept = new QLabel(keptFor, this);
    kept->setObjectName(QStringLiteral("KeptFor"));
    kept->setWordWrap(true);
    layout->addWidget(kept);
  }

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // This button is not one of the accept or reject buttons; it closes the dialog through Clear.
  QPushButton* none = box->addButton(tr("No Line Data"), QDialogButtonBox::ResetRole);
  none->setObjectName(QStringLiteral("NoLineData"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(none, &QPushButton::clicked, this, &LineDialog::Clear);
  layout->addWidget(box);

  // The fields of the line the record has.
  if (setup) {
    const analysis::LineData& l = setup->line;
    name_->setText(QString::fromStdString(l.name));
    length_->setText(NumberText(l.length));
    unit_->setCurrentIndex(l.unit == analysis::LengthUnit::Mile ? 1 : 0);
    basis_->setCurrentIndex(l.total ? 1 : 0);
    side_->setCurrentIndex(l.secondary ? 1 : 0);
    const double values[4] = {l.r1, l.x1, l.r0, l.x0};
    for (int k = 0; k < 4; ++k) line_[static_cast<size_t>(k)]->setText(NumberText(values[k]));
    // A source's complex impedance gives R as its real part and X as its imaginary part.
    auto fill = [](const std::array<QLineEdit*, 4>& edits, const analysis::SourceImpedance& s) {
      const double v[4] = {s.z1.real(), s.z1.imag(), s.z0.real(), s.z0.imag()};
      for (int k = 0; k < 4; ++k) edits[static_cast<size_t>(k)]->setText(NumberText(v[k]));
    };
    if (setup->localSource) fill(local_, *setup->localSource);
    if (setup->remoteSource) fill(remote_, *setup->remoteSource);
  }
  // The group is checked only when the setup has at least one source.
  sources_->setChecked(setup && (setup->localSource || setup->remoteSource));
  connect(unit_, &QComboBox::currentIndexChanged, this, &LineDialog::Relabel);
  connect(basis_, &QComboBox::currentIndexChanged, this, &LineDialog::Relabel);
  // Sets the unit labels and the preview once for the filled-in values.
  Relabel();
}

QLineEdit* LineDialog::Field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

bool LineDialog::ReverseCurrent() const {
  return reverse_->isChecked();
}

void LineDialog::Relabel() {
  // Miles with basis 0 gives "Ω/mile"; basis 1 (the whole line) gives "Ω" whatever the unit.
  const bool mile = unit_->currentIndex() == 1;
  basis_->setItemText(0, mile ? tr("per mile") : tr("per km"));
  const QString unit = basis_->currentIndex() == 1 ? QStringLiteral("\u03a9")
                       : mile                      ? QStringLiteral("\u03a9/mile")
                                                   : QStringLiteral("\u03a9/km");
  units_[0]->setText(QStringLiteral("R (%1)").arg(unit));
  units_[1]->setText(QStringLiteral("X (%1)").arg(unit));
  ShowImpedances();
}

void LineDialog::ShowImpedances() {
  LineSetup setup;
  QLineEdit* wrong = nullptr;
  // Any problem, including a field still empty while typing, shows a dash instead of an error.
  if (!Read(setup, wrong).isEmpty()) {
    impedances_->setText(tr("Line impedances: -"));
    return;
  }
  const analysis::LineData& l = setup.line;
  const QString ohm = QStringLiteral(" \u03a9");
  // The length is also shown in km, even when it was entered in miles.
  impedances_->setText(tr("Line impedances: Z1 = %1, Z0 = %2, kL = %3 (%4 km)")
                           .arg(Polar(l.Z1(), 3, ohm), Polar(l.Z0(), 3, ohm),
                                Polar(l.ResidualFactor(), 3),
                                QLocale().toString(l.LengthKm(), 'f', 3)));
}

QString LineDialog::Read(LineSetup& setup, QLineEdit*& wrong) const {
  // Records the failing edit in wrong. Empty text is reported as missing; anything else is quoted
  // back.
  auto number = [&wrong](QLineEdit* edit, const QString& name, double& value) {
    if (ReadNumberText(edit->text(), value)) return QString();
    wrong = edit;
    return edit->text().trimmed().isEmpty()
               ? tr("%1 is missing.").arg(name)
               : tr("%1 is not a number: \"%2\"").arg(name, edit->text().trimmed());
  };
  analysis::LineData& l = setup.line;
  l.name = name_->text().trimmed().toStdString();
  l.unit = unit_->currentIndex() == 1 ? analysis::LengthUnit::Mile : analysis::LengthUnit::Km;
  l.total = basis_->currentIndex() == 1;
  l.secondary = side_->currentIndex() == 1;
  double* fields[4] = {&l.r1, &l.x1, &l.r0, &l.x0};
  // The values are read in order R1, X1, R0, X0, then the length. The first failure returns, so
  // one problem is reported at a time.
  for (int k = 0; k < 4; ++k) {
    const QString problem =
        number(line_[static_cast<size_t>(k)], QString::fromLatin1(kImpedanceNames[k]), *fields[k]);
    if (!problem.isEmpty()) return problem;
  }
  QString problem = number(length_, tr("The length"), l.length);
  if (!problem.isEmpty()) return problem;
  // The location's own check, whose message names the value (R1 ... X0, LENGTH).
  const std::string check = analysis::CheckLine(l);
  if (!check.empty()) {
    const QString text = QString::fromStdString(check);
    // The length field is the default, and an impedance field is chosen when the message starts
    // with its name and a space: "X0 ..." focuses X0.
    wrong = length_;
    for (int k = 0; k < 4; ++k)
      if (text.startsWith(QString::fromLatin1(kImpedanceNames[k]) + QLatin1Char(' ')))
        wrong = line_[static_cast<size_t>(k)];
    return tr("The line data cannot be used: %1").arg(text);
  }
  // Reset so that an unchecked group gives no sources, whatever the caller's setup held.
  setup.localSource.reset();
  setup.remoteSource.reset();
  if (!sources_->isChecked()) return QString();
  // Both ends are read alike. The prefix names the end in every message, e.g. "Behind the other
  // end: R0 is missing."
  for (auto [edits, target, which] :
       {std::tuple{&local_, &setup.localSource, tr("Behind this end")},
        std::tuple{&remote_, &setup.remoteSource, tr("Behind the other end")}}) {
    double v[4];
    for (int k = 0; k < 4; ++k) {
      problem =
          number((*edits)[static_cast<size_t>(k)],
                 which + QStringLiteral(": ") + QString::fromLatin1(kImpedanceNames[k]), v[k]);
      if (!problem.isEmpty()) return problem;
    }
    // Read as the location reads a stored source: the same checks, the same message.
    analysis::SourceImpedance source;
    // On failure the focus goes to the field the message names, or to R1 of that end.
    const std::string why = analysis::FromJson(
        nlohmann::json{{"r1", v[0]}, {"x1", v[1]}, {"r0", v[2]}, {"x0", v[3]}}, source);
    if (!why.empty()) {
      const QString text = QString::fromStdString(why);
      wrong = (*edits)[0];
      for (int k = 0; k < 4; ++k)
        if (text.startsWith(QString::fromLatin1(kImpedanceNames[k]) + QLatin1Char(' ')))
          wrong = (*edits)[static_cast<size_t>(k)];
      return which + QStringLiteral(": ") + text;
    }
    *target = source;
  }
  return QString();
}

void LineDialog::Clear() {
  // cleared_ makes done skip Read, so empty or wrong fields do not block closing.
  cleared_ = true;
  accept();
}

void LineDialog::done(int result) {
  // Returning without QDialog::done keeps the dialog open on an error. Cancel leaves result_ as it
  // was.
  if (result == QDialog::Accepted && !cleared_) {
    LineSetup setup;
    QLineEdit* wrong = nullptr;
    const QString problem = Read(setup, wrong);
    if (!problem.isEmpty()) {
      ShowMessageOnScreen(MessageKind::Warning, problem);
      if (wrong) {
        wrong->setFocus();
        wrong->selectAll();
      }
      return;
    }
    result_ = setup;
  } else if (result == QDialog::Accepted) {
    // After "No Line Data", Setup() gives no line.
    result_.reset();
  }
  QDialog::done(result);
}

}  // namespace tavlon::ui
