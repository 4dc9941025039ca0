#include "CQ7EditUndoRedo.h"

#include <algorithm>
#include <cstring>

void CQ7EditUndoCommand::CopyFrom(const CQ7EditUndoCommand* other) {
  if (!other) {
    type = 0;
    text.clear();
    delta = false;
    keepHead = keepTail = 0;
    return;
  }
  type = other->type;
  text = other->text;
  delta = other->delta;
  keepHead = other->keepHead;
  keepTail = other->keepTail;
}

namespace {

// Length of the common head of a and b, compared a block at a time.
size_t CommonHead(const char* a, const char* b, size_t n) {
  constexpr size_t kBlock = 256;
  size_t i = 0;
  while (i + kBlock <= n && std::memcmp(a + i, b + i, kBlock) == 0) i += kBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

size_t CommonTail(const char* a, size_t na, const char* b, size_t nb, size_t limit) {
  constexpr size_t kBlock = 256;
  size_t i = 0;
  while (i + kBlock <= limit && std::memcmp(a + na - i - kBlock, b + nb - i - kBlock, kBlock) == 0) i += kBlock;
  while (i < limit && a[na - i - 1] == b[nb - i - 1]) ++i;
  return i;
}

}  // namespace

void CQ7EditUndoCommand::SetDelta(const std::string& base, const std::string& target) {
  const size_t head = CommonHead(base.data(), target.data(), std::min(base.size(), target.size()));
  const size_t tail =
      CommonTail(base.data(), base.size(), target.data(), target.size(), std::min(base.size(), target.size()) - head);
  text.assign(target, head, target.size() - head - tail);
  // A string keeps its capacity: the middle of a large text must not hold the whole text's memory.
  text.shrink_to_fit();
  delta = true;
  keepHead = head;
  keepTail = tail;
}

std::string CQ7EditUndoCommand::Expand(const std::string& base) const {
  if (!delta) return text;
  // A diagram changed behind the history's back no longer has the head and tail the step was made
  // against; the step then gives what it holds rather than reading outside the text.
  if (keepHead + keepTail > base.size()) return text;
  std::string out;
  out.reserve(keepHead + text.size() + keepTail);
  out.append(base, 0, keepHead);
  out += text;
  out.append(base, base.size() - keepTail, keepTail);
  return out;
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

void CQ7EditUndoStack::MakeNewestWhole(const std::string& base) {
  if (commands_.empty() || !commands_.front()->delta) return;
  CQ7EditUndoCommand& newest = *commands_.front();
  newest.text = newest.Expand(base);
  newest.delta = false;
  newest.keepHead = newest.keepTail = 0;
}
