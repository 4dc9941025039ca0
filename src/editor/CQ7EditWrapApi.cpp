/*
 * Binds the control library's entries by name and drives one child window of its class. Create
 * makes that window only when the command and class-name entries both resolved. Execute turns a
 * word list into a null-terminated argv for the library's command entry and answers 0 until Create
 * has succeeded.
 */
#include "CQ7EditWrapApi.h"

CQ7EditWrapApi::CQ7EditWrapApi(const char* fileName, const char* folder) : CQ7LibraryBinder(fileName, folder) {
  Resolve(Z8ExecuteCommand, "Z8ExecuteCommand");
  Resolve(Z8GetClassName, "Z8GetClassName");
  Resolve(Z8SetString, "Z8SetString");
}

bool CQ7Ctrl::Create(HWND parent, const RECT& rc) {
  if (!m_api.IsUsable() || !parent) return false;
  const char* cls = m_api.Z8GetClassName();
  if (!cls || !*cls) return false;
  m_hwnd =
      CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rc.left, rc.top, rc.right - rc.left,
                      rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                      reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
  return m_hwnd != nullptr;
}

ULONG_PTR CQ7Ctrl::Execute(std::vector<std::string> words) const {
  if (!m_hwnd || !m_api.Z8ExecuteCommand || words.empty()) return 0;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers point into `words`, a by-value copy that lives until the call below returns. The
  // trailing null ends argv the way a C main's argv is ended.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return m_api.Z8ExecuteCommand(m_hwnd, static_cast<unsigned>(words.size()), argv.data());
}

std::string CQ7Ctrl::ExecuteText(std::vector<std::string> words) const {
  const auto* text = reinterpret_cast<const char*>(Execute(std::move(words)));
  return text ? std::string(text) : std::string();
}
