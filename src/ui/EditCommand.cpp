/*
 * An undo-stack entry records one or two record windows' editing state after the edit, together
 * with the state before it and the window's edit generation. Undo and redo write a saved state
 * back with Visszaallit, but only while each window still exists and still has the recorded
 * generation. Otherwise the command is marked obsolete for the undo stack.
 */
#include "ui/EditCommand.h"

namespace tavlon::ui {

EditCommand::EditCommand(const QString& text, RecordWindow* window, TMDIChild::TEditAllapot before,
                         RecordWindow* other, TMDIChild::TEditAllapot otherBefore)
    : QUndoCommand(text) {
  main_.Window = window;
  main_.Before = std::move(before);
  // The "after" state is read here, so the command has to be built after the edit is applied.
  main_.After = window->Model()->Allapot();
  main_.Generation = window->Model()->EditGeneration();
  if (other && other != window && other->Model()) {
    hasOther_ = true;
    other_.Window = other;
    other_.Before = std::move(otherBefore);
    other_.After = other->Model()->Allapot();
    other_.Generation = other->Model()->EditGeneration();
  }
}

bool EditCommand::Usable() const {
  auto fine = [](const Side& s) {
    return s.Window && s.Window->Model() && s.Window->Model()->EditGeneration() == s.Generation;
  };
  return fine(main_) && (!hasOther_ || fine(other_));
}

void EditCommand::Put(bool after) {
  for (Side* s : {&main_, &other_}) {
    if (s == &other_ && !hasOther_) continue;
    TMDIChild* m = s->Window->Model();
    m->Visszaallit(after ? s->After : s->Before);
    // The generation is read again after the restore, so the next Usable check compares against
    // the state this command put back.
    s->Generation = m->EditGeneration();
  }
}

void EditCommand::undo() {
  if (!Usable()) {
    setObsolete(true);
    return;
  }
  Put(false);
  done_ = false;
}

void EditCommand::redo() {
  // done_ starts true, which makes the redo that the undo stack runs on push do nothing.
  if (done_) return;  // the first redo is the command itself, already done
  if (!Usable()) {
    setObsolete(true);
    return;
  }
  Put(true);
  done_ = true;
}

}  // namespace tavlon::ui
