// The program's two message box helpers: one centres the box on the main window (most
// messages), the other on the screen (the input checks of dialogs, the reading of a record,
// the template commands, the print hand-off). Both are modal, with the standard title of
// their kind and an OK button.
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace tavlon::ui {

enum class MessageKind { Error, Warning, Information };

// The window that ShowMessage centres on; the main window sets itself when it is created and
// clears itself when it goes.
void SetMessageBoxOwner(QWidget* mainWindow);
QWidget* MessageBoxOwner();

// Centred on the main window (on the screen while there is none).
void ShowMessage(MessageKind kind, const QString& text);
// Centred on the screen.
void ShowMessageOnScreen(MessageKind kind, const QString& text);

// The title of a kind of box: "Error", "Warning", "Information" (translated).
QString MessageTitle(MessageKind kind);

// The default report of an exception that no handler caught: its message in an error box.
void ShowException(const std::exception& e);

// A message pattern filled as the core fills its messages: each "%s" or "%d" takes the next
// argument, "%%" is a percent sign. The pattern is the translated catalogue text.
QString FormatMessage(const QString& pattern, const QString& arg);
QString FormatMessage(const QString& pattern, const QString& arg1, const QString& arg2);

}  // namespace tavlon::ui
