#include "ui/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <vector>

namespace tavlon::ui {

namespace {

QString Text(const char* key) {
  return QCoreApplication::translate("Commands", key);
}

}  // namespace

CommandActions::CommandActions(QMainWindow* window, std::function<void(TCommandId)> run,
                               const std::map<int, QWidget*>& controls)
    : QObject(window) {
  QMenu* menu = nullptr;
  for (const TCommandDef& def : CommandTable()) {
    auto* action = new QAction(Text(def.Caption), window);
    action->setObjectName(QString::fromLatin1(def.Name));
    if (*def.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut)));
    const std::string hint = CommandHint(def);
    if (!hint.empty()) {
      action->setToolTip(Text(hint.c_str()));
      action->setStatusTip(Text(hint.c_str()));
    } else {
      // Without a hint the tool tip would repeat the caption.
      action->setToolTip(QString());
    }
    action->setCheckable(def.Kind == TCommandKind::Toggle);
    actions_[static_cast<size_t>(def.Id)] = action;

    switch (def.Kind) {
      case TCommandKind::MenuHeader:
        menu = window->menuBar()->addMenu(action->text());
        menu->setObjectName(QString::fromLatin1(def.Name));
        menu->setToolTipsVisible(false);
        menus_[def.Id] = menu;
        // The header's own action is the menu's.
        delete action;
        actions_[static_cast<size_t>(def.Id)] = menu->menuAction();
        continue;
      case TCommandKind::Submenu: {
        if (def.SeparatorBefore) menu->addSeparator();
        QMenu* sub = menu->addMenu(action->text());
        sub->setObjectName(QString::fromLatin1(def.Name));
        menus_[def.Id] = sub;
        delete action;
        actions_[static_cast<size_t>(def.Id)] = sub->menuAction();
        continue;
      }
      case TCommandKind::Plain:
      case TCommandKind::Toggle:
        break;
    }
    if (def.SeparatorBefore) menu->addSeparator();
    menu->addAction(action);
    connect(action, &QAction::triggered, this, [run, id = def.Id] { run(id); });
  }

  // The toolbar: commands and controls by slot; a separator where the tens change.
  toolBar_ = window->addToolBar(Text("Commands"));
  toolBar_->setObjectName(QStringLiteral("ToolBar2"));
  toolBar_->setMovable(false);
  std::map<int, std::function<void()>> items;
  for (const TCommandDef& def : CommandTable()) {
    if (def.ToolbarSlot < 0) continue;
    QAction* a = Action(def.Id);
    items[def.ToolbarSlot] = [this, a] { toolBar_->addAction(a); };
  }
  for (const auto& [slot, widget] : controls) {
    QWidget* w = widget;
    items[slot] = [this, w] { toolBar_->addWidget(w); };
  }
  int lastGroup = -1;
  for (const auto& [slot, add] : items) {
    if (lastGroup >= 0 && slot / 10 != lastGroup) toolBar_->addSeparator();
    lastGroup = slot / 10;
    add();
  }
}

QMenu* CommandActions::Menu(TCommandId id) const {
  const auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

void CommandActions::Apply(const TEnabling& enabling) {
  for (const TCommandDef& def : CommandTable()) {
    QAction* a = Action(def.Id);
    const bool on = enabling[def.Id];
    if (a->isEnabled() != on) a->setEnabled(on);
  }
}

}  // namespace tavlon::ui
