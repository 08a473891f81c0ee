// Helpers of the main-window tests: a catcher that answers the modal message boxes as they
// come and remembers what they said, and opening a record with a wait for its load.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "ui/MainForm.h"
#include "ui/RecordWindow.h"

namespace tavlon::test {

struct ShownBox {
  QString Title;
  QString Text;
  QWidget* Parent = nullptr;
};

// Runs `answer` once on the first modal dialog of type T, looking for it every few
// milliseconds while the event loop runs (a dialog opened after another closed, too).
template <typename T>
void WhenModal(const std::function<void(T*)>& answer) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    answer(dialog);
  });
  timer->start(10);
}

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

// Opens a record in a new window of the main window and waits until the window has read it;
// null when it could not.
inline tavlon::ui::RecordWindow* OpenRecord(tavlon::ui::TMainForm& form, const QString& file) {
  QSignalSpy spy(&form, &tavlon::ui::TMainForm::RecordLoaded);
  tavlon::ui::RecordWindow* w = form.OpenRecordFile(file);
  if (!w || (!w->Model() && !spy.wait(20000))) return nullptr;
  return w->Model() ? w : nullptr;
}
inline tavlon::ui::RecordWindow* OpenRecord(tavlon::ui::TMainForm& form, const std::string& file) {
  return OpenRecord(form, QString::fromStdString(file));
}

}  // namespace tavlon::test
