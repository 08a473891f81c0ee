// Helpers of the main-window tests: a catcher that answers the modal message boxes as they
// come and remembers what they said, and a wait for a record window's load.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <vector>

namespace tavlon::test {

struct ShownBox {
  QString Title;
  QString Text;
  QWidget* Parent = nullptr;
};

// While it lives, every modal message box is read and closed with OK shortly after it opens.
class MessageCatcher : public QObject {
 public:
  MessageCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      Boxes.push_back({box->windowTitle(), box->text(), box->parentWidget()});
      box->accept();
    });
    timer_.start(20);
  }
  std::vector<ShownBox> Boxes;

 private:
  QTimer timer_;
};

}  // namespace tavlon::test
