/*
 * Shows modal message boxes of three kinds, each with a translated title and one OK button,
 * parented either to a remembered owner window or to no window. The owner is held in a
 * function-local QPointer, so an owner that has been destroyed reads back as null and ShowMessage
 * then falls back to a box centred on the screen. The formatting helpers turn Qt strings into
 * standard strings, pass them to FormatMessageText and turn the result back.
 */
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include "support/ExceptionW.h"

namespace tavlon::ui {

namespace {

// A function-local static is created on first use, so it is ready before any caller needs it.
// QPointer resets itself to null when the widget it holds is destroyed.
QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

void Show(QWidget* parent, MessageKind kind, const QString& text) {
  // Critical is the starting icon, so Error gets the error icon.
  QMessageBox::Icon icon = QMessageBox::Critical;
  if (kind == MessageKind::Warning) icon = QMessageBox::Warning;
  if (kind == MessageKind::Information) icon = QMessageBox::Information;
  // A box with a parent is centred on it; one without is centred on the screen.
  QMessageBox box(icon, MessageTitle(kind), text, QMessageBox::Ok, parent);
  // exec blocks until the user closes the box.
  box.exec();
}

}  // namespace

void SetMessageBoxOwner(QWidget* mainWindow) {
  Owner() = mainWindow;
}

QWidget* MessageBoxOwner() {
  // Returns null once the owner widget has been deleted, and Show treats null as having no parent.
  return Owner().data();
}

QString MessageTitle(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return QCoreApplication::translate("MessageBoxes", "Warning");
    case MessageKind::Information:
      return QCoreApplication::translate("MessageBoxes", "Information");
    case MessageKind::Error:
      // Error leaves the switch, so the return after it gives the "Error" title and also covers
      // any value outside the enum.
      break;
  }
  return QCoreApplication::translate("MessageBoxes", "Error");
}

void ShowMessage(MessageKind kind, const QString& text) {
  Show(MessageBoxOwner(), kind, text);
}

void ShowMessageOnScreen(MessageKind kind, const QString& text) {
  Show(nullptr, kind, text);
}

void ShowException(const std::exception& e) {
  ShowMessage(MessageKind::Error, QString::fromStdString(e.what()));
}

QString FormatMessage(const QString& pattern, const QString& arg) {
  // The braced list of one string is the argument list.
  return QString::fromStdString(FormatMessageText(pattern.toStdString(), {arg.toStdString()}));
}

QString FormatMessage(const QString& pattern, const QString& arg1, const QString& arg2) {
  return QString::fromStdString(
      FormatMessageText(pattern.toStdString(), {arg1.toStdString(), arg2.toStdString()}));
}

}  // namespace tavlon::ui
