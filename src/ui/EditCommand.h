// One editing command of a record window on its undo stack: the window's state before and
// after it (and, for a curve moved in from another window, that window's too). Undo and redo
// put a saved state back, but only while the window is as the command left it; a window
// changed otherwise (or closed) makes the command obsolete.
#pragma once

#include <QPointer>
#include <QUndoCommand>

#include "recordwindow/MDIChild.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

class EditCommand : public QUndoCommand {
 public:
  // `other`: the window a curve came from, null for a command within one window.
  EditCommand(const QString& text, RecordWindow* window, TMDIChild::TEditAllapot before,
              RecordWindow* other, TMDIChild::TEditAllapot otherBefore);

  void undo() override;
  void redo() override;

 private:
  struct Side {
    QPointer<RecordWindow> Window;
    TMDIChild::TEditAllapot Before, After;
    uint64_t Generation = 0;  // the window's edit generation as this command left it
  };
  bool Usable() const;
  void Put(bool after);

  Side main_, other_;
  bool hasOther_ = false;
  bool done_ = true;  // pushed after the change was made
};

}  // namespace tavlon::ui
