// Controls of the editor family embedded in the editor's own dialogs. CQ7EditWrapApi binds a control
// library by name (its Z8ExecuteCommand, Z8GetClassName and, when it has one, Z8SetString);
// CQ7Ctrl creates a child window of that library's class and sends it text commands; CQ7FBDCtrl
// adds the commands of an FBD editor control. Without the library no window is made and every
// command answers 0.
#pragma once

#include "binders/CQ7LibraryBinder.h"

#include <string>
#include <vector>

class CQ7EditWrapApi : public CQ7LibraryBinder {
 public:
  using ExecuteFn = ULONG_PTR (*)(HWND, unsigned, char**);
  using ClassNameFn = const char* (*)();
  using SetStringFn = BOOL (*)(UINT, LPCSTR);

  // `fileName` as the family names it ("Q7EditFBD.dll"); `folder`: load from that folder only
  // (null: the usual search, the caller's own folder first).
  explicit CQ7EditWrapApi(const char* fileName, const char* folder = nullptr);

  // The library is there with the two entries every control of the family exports.
  bool IsUsable() const { return Z8ExecuteCommand && Z8GetClassName; }

  ExecuteFn Z8ExecuteCommand = nullptr;
  ClassNameFn Z8GetClassName = nullptr;
  SetStringFn Z8SetString = nullptr;
};

class CQ7Ctrl {
 public:
  // The id every embedded control gets in its dialog.
  static constexpr int kControlId = 1000;

  CQ7Ctrl(const char* fileName, const char* folder = nullptr) : m_api(fileName, folder) {}
  virtual ~CQ7Ctrl() = default;
  CQ7Ctrl(const CQ7Ctrl&) = delete;
  CQ7Ctrl& operator=(const CQ7Ctrl&) = delete;

  // A child window (WS_CHILD | WS_VISIBLE | WS_BORDER, id 1000) of the library's class over `rc`
  // of the parent's client area; false without the library or when the window cannot be made.
  bool Create(HWND parent, const RECT& rc);
  HWND Window() const { return m_hwnd; }

  // Runs a command given as words (the first is the command's name) on the window; 0 without one.
  ULONG_PTR Execute(std::vector<std::string> words) const;
  // A command whose answer is a text owned by the control; "" for a null answer.
  std::string ExecuteText(std::vector<std::string> words) const;

 protected:
  CQ7EditWrapApi m_api;
  HWND m_hwnd = nullptr;
};

class CQ7FBDCtrl : public CQ7Ctrl {
 public:
  explicit CQ7FBDCtrl(const char* folder = nullptr) : CQ7Ctrl(kLibrary, folder) {}
  static constexpr const char* kLibrary = "Q7EditFBD.dll";

  BOOL SetProjectPath(const std::string& path) const { return Execute({"SetProjectPath", path}) != 0; }
  void SetText(const std::string& text) const { Execute({"SetText", text}); }
  std::string GetText() const { return ExecuteText({"GetText"}); }
};
