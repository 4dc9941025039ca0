// The in-place name editor of the FBD window: a single-line EDIT child laid over the name of an
// item. Enter offers the text to the owner, who applies it (one undo step) or refuses it with a
// message, the edit then staying open; Escape closes it without a change. Losing the focus offers
// the text once more and closes the edit whatever the answer, so a refused name is dropped, never
// half applied.
#pragma once

#include "win32.h"

#include <functional>
#include <string>

class CQ7InPlaceEdit {
 public:
  // What the owner made of the text offered. `closing`: the edit closes whatever the answer (focus
  // lost), so a refusal needs no message.
  enum class Verdict { kApplied, kRefused };
  using Commit = std::function<Verdict(const std::string& text, bool closing)>;

  CQ7InPlaceEdit() = default;
  ~CQ7InPlaceEdit();
  CQ7InPlaceEdit(const CQ7InPlaceEdit&) = delete;
  CQ7InPlaceEdit& operator=(const CQ7InPlaceEdit&) = delete;

  // Opens the edit over `rect` (client pixels of `parent`) with `text`, focused; the caret goes
  // after a single typed character, else the whole text is selected. An edit already open is
  // closed first without a change.
  bool Open(HWND parent, RECT rect, const std::string& text, bool typed, Commit commit);
  // Closes the edit; nothing is offered.
  void Cancel();
  bool IsOpen() const { return m_edit != nullptr; }
  HWND Window() const { return m_edit; }

  // The control id of the edit inside the editor window.
  static constexpr int kControlId = 4711;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Enter: true when the edit closed.
  void Offer(bool closeAnyway);
  std::string Text() const;

  HWND m_edit = nullptr;
  WNDPROC m_editProc = nullptr;
  Commit m_commit;
  bool m_offering = false;
};
