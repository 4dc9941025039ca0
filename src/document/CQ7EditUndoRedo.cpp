#include "CQ7EditUndoRedo.h"

void CQ7EditUndoCommand::CopyFrom(const CQ7EditUndoCommand* other) {
  if (!other) {
    type = 0;
    text.clear();
    return;
  }
  type = other->type;
  text = other->text;
}

void CQ7EditUndoStack::Push(std::unique_ptr<CQ7EditUndoCommand> command) {
  if (!command) return;
  commands_.push_front(std::move(command));
  // A depth of 0 or below keeps nothing: the command just pushed goes again at once.
  while (!commands_.empty() && static_cast<long long>(commands_.size()) > maxDepth_) commands_.pop_back();
}

std::unique_ptr<CQ7EditUndoCommand> CQ7EditUndoStack::Pop() {
  if (commands_.empty()) return nullptr;
  std::unique_ptr<CQ7EditUndoCommand> head = std::move(commands_.front());
  commands_.pop_front();
  return head;
}

namespace {

std::unique_ptr<CQ7EditUndoCommand> Copy(const CQ7EditUndoCommand& command) {
  auto copy = std::make_unique<CQ7EditUndoCommand>();
  copy->CopyFrom(&command);
  return copy;
}

BOOL PopInto(CQ7EditUndoStack& stack, CQ7EditUndoCommand* out) {
  if (!out) return 0;
  const std::unique_ptr<CQ7EditUndoCommand> head = stack.Pop();
  if (!head) return 0;
  out->CopyFrom(head.get());
  return 1;
}

}  // namespace

void CQ7EditUndoRedo::Record(const CQ7EditUndoCommand& command, BOOL keepRedo) {
  undo_.Push(Copy(command));
  if (!keepRedo) redo_.Clear();
}

void CQ7EditUndoRedo::RecordRedo(const CQ7EditUndoCommand& command) { redo_.Push(Copy(command)); }

BOOL CQ7EditUndoRedo::PopUndo(CQ7EditUndoCommand* out) { return PopInto(undo_, out); }

BOOL CQ7EditUndoRedo::PopRedo(CQ7EditUndoCommand* out) { return PopInto(redo_, out); }

void CQ7EditUndoRedo::Clear() {
  undo_.Clear();
  redo_.Clear();
}

int CQ7EditUndoRedo::SetSize(int n) {
  undo_.SetMaxDepth(n);
  redo_.SetMaxDepth(n);
  Clear();
  return n;
}
