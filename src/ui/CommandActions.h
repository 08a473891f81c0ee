// The main window's commands as Qt actions, built from the command table: one QAction per
// entry with its caption, shortcut, hint, picture and check state, the menu bar in table order,
// the one toolbar and the strip context menu in slot order, with the toolbar's controls at
// their slots. Applies the
// result of the enabling rule to the actions. The pictures are drawn at run time, so that the
// program carries no image files; a command without one shows its caption.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QObject>

#include <array>
#include <functional>
#include <map>

#include "shell/Commands.h"

class QAction;
class QMainWindow;
class QPainter;
class QStyle;
class QMenu;
class QToolBar;
class QWidget;

namespace tavlon::ui {

// A command's toolbar picture; null for a command without one.
QIcon CommandIcon(TCommandId id, const QStyle* style);
// A curve in a frame: the main window's and the record windows' icon (and the desktop's).
QIcon ApplicationIcon();
// The same drawn on a 20 x 20 area of a painter (scale it for other sizes).
void DrawApplicationIcon(QPainter& p);
// The cursor of the format copy mode: a paint brush.
QCursor FormatCopyCursor();

class CommandActions : public QObject {
  Q_OBJECT

 public:
  // run is called with the command's id when the user chooses it. controls: the toolbar's
  // widgets that are not commands, by their slot.
  CommandActions(QMainWindow* window, std::function<void(TCommandId)> run,
                 const std::map<int, QWidget*>& controls);

  QAction* Action(TCommandId id) const { return actions_[static_cast<size_t>(id)]; }
  // The submenu of a Submenu entry, or the menu of a MenuHeader entry.
  QMenu* Menu(TCommandId id) const;
  QToolBar* ToolBar() const { return toolBar_; }
  // The strip context menu that the record windows open (SelectPopup).
  QMenu* SelectPopup() const { return selectPopup_; }

  // The captions, hints and menu titles again in the language in force.
  void Retranslate();

  // Enables the commands as the rule decided.
  void Apply(const TEnabling& enabling);

 private:
  std::array<QAction*, kCommandCount> actions_{};
  std::map<TCommandId, QMenu*> menus_;
  QToolBar* toolBar_ = nullptr;
  QMenu* selectPopup_ = nullptr;
};

}  // namespace tavlon::ui
