// Undo history of the FBD editor: whole-diagram snapshots in the FBD text format. One editing
// operation is one snapshot; undo swaps the diagram with the newest snapshot and redo swaps it back.
#pragma once

#include "win32.h"

#include <list>
#include <memory>
#include <string>

class CQ7EditUndoCommand {
 public:
  // The only type that is recorded and applied: the text is a whole diagram.
  static constexpr WORD kSnapshot = 4;

  virtual ~CQ7EditUndoCommand() = default;
  // Copies type and text; a null source gives type 0 and an empty text.
  virtual void CopyFrom(const CQ7EditUndoCommand* other);

  // Makes the command hold `target` as a change of `base`: the bytes of target between the head and
  // tail it shares with base. A step then costs what the edit changed, not a whole diagram.
  void SetDelta(const std::string& base, const std::string& target);
  // The whole text the command holds, given the text it was made against (the diagram as it is
  // when the command is applied).
  std::string Expand(const std::string& base) const;
  // Bytes of text the command keeps.
  size_t Size() const { return text.size(); }

  WORD type = 0;
  // The whole text, or only the changed middle when `delta` is set.
  std::string text;
  bool delta = false;
  size_t keepHead = 0;
  size_t keepTail = 0;
};

// Newest command at the head; pushing beyond the maximum depth drops the oldest.
class CQ7EditUndoStack {
 public:
  void Push(std::unique_ptr<CQ7EditUndoCommand> command);
  std::unique_ptr<CQ7EditUndoCommand> Pop();
  BOOL IsEmpty() const { return commands_.empty(); }
  void Clear() { commands_.clear(); }
  size_t GetCount() const { return commands_.size(); }
  int GetMaxDepth() const { return maxDepth_; }
  void SetMaxDepth(int depth) { maxDepth_ = depth; }
  // The newest command keeps its whole text, made against `base`, so that it no longer depends on the
  // diagram it will be applied to.
  void MakeNewestWhole(const std::string& base);

 private:
  std::list<std::unique_ptr<CQ7EditUndoCommand>> commands_;
  int maxDepth_ = 16;
};

class CQ7EditUndoRedo {
 public:
  // Pushes a copy on the undo stack; the redo stack is cleared unless keepRedo is set.
  void Record(const CQ7EditUndoCommand& command, BOOL keepRedo);
  void RecordRedo(const CQ7EditUndoCommand& command);
  // Moves the newest command into `out`; 0 when the stack is empty or out is null.
  BOOL PopUndo(CQ7EditUndoCommand* out);
  BOOL PopRedo(CQ7EditUndoCommand* out);
  void Clear();
  // Sets the depth of both stacks and clears them; answers n.
  int SetSize(int n);
  BOOL CanUndo() const { return !undo_.IsEmpty(); }
  BOOL CanRedo() const { return !redo_.IsEmpty(); }
  size_t UndoCount() const { return undo_.GetCount(); }
  size_t RedoCount() const { return redo_.GetCount(); }
  // Before the diagram is replaced outside the history (a load), the newest undo and redo steps are
  // made whole against the diagram they were made for: each step still restores exactly its text.
  void MakeNewestWhole(const std::string& base) {
    undo_.MakeNewestWhole(base);
    redo_.MakeNewestWhole(base);
  }

 private:
  CQ7EditUndoStack undo_;
  CQ7EditUndoStack redo_;
};
