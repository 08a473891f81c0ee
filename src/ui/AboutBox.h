// The About box: the product name, the version and the scrolling credits. At start-up it is a
// splash screen (on top, no title-bar buttons, no OK) that closes after 1000 ms or at the
// first key or mouse-button event anywhere in the program; from then on it is an ordinary
// modal box shown by Help > About, whose credits start to scroll 1000 ms after it is shown.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tavlon::ui {

class ListRollerView;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  // version: the program's version, as "1.2.3" or with four numbers.
  explicit AboutBox(const QString& version, QWidget* parent = nullptr);

  // Shows the splash without waiting.
  void ShowSplash();
  // True once the splash has closed (the About command is usable from then on).
  bool SplashDone() const { return splashDone_; }
  // Help > About: the box, modally, centred on the given window.
  void Execute(QWidget* centreOn);

  ListRollerView* Credits() const { return credits_; }
  // The texts again in the language in force, the version line too.
  void ReTranslate();
  QPushButton* OkButton() const { return ok_; }

 signals:
  void SplashClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CloseSplash();
  void ToggleCreditsPause();

  ListRollerView* credits_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QString version_;
  QTimer splashTimer_;
  QTimer playTimer_;
  bool splashShowing_ = false;
  bool splashDone_ = false;
};

}  // namespace tavlon::ui
