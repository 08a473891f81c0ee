// The program's application object: every event goes through notify, so an exception that no
// handler caught ends there, is shown in an error box, and the program goes on.
#pragma once

#include <QApplication>

namespace tavlon::ui {

class TavlonApplication : public QApplication {
 public:
  TavlonApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tavlon::ui
