/*
 * Catches any exception thrown while an event is dispatched and shows it as a message, so the
 * event loop keeps running.
 */
#include "ui/TavlonApplication.h"

#include <exception>

#include "ui/MessageBoxes.h"

namespace tavlon::ui {

TavlonApplication::TavlonApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TavlonApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowMessage(MessageKind::Error, tr("Unknown error"));
  }
  // An event whose handler threw counts as not handled.
  return false;
}

}  // namespace tavlon::ui
