// CQ7EditFBDApp: the application object of the control library. It registers the editor and
// tooltip window classes when the library starts and unregisters them when it ends.
#pragma once

#include "win32.h"

class CQ7EditFBDApp {
 public:
  static constexpr const char* kEditorClass = "Q7EditFBD";
  static constexpr const char* kTooltipClass = "Q7EditFBDTooltip";

  CQ7EditFBDApp();
  ~CQ7EditFBDApp();
  CQ7EditFBDApp(const CQ7EditFBDApp&) = delete;
  CQ7EditFBDApp& operator=(const CQ7EditFBDApp&) = delete;

  // Registers both classes with the library's instance; false when a class cannot be registered.
  bool InitInstance(HINSTANCE instance);
  void ExitInstance();
  bool Initialised() const { return m_initialised; }

  static HINSTANCE Instance();
  // One flag for the whole process: an editor window holds the mouse for a drag.
  static LONG& CaptureFlag();

 private:
  bool m_initialised = false;
};

// The window procedures of the two classes.
LRESULT CALLBACK Q7EditFBDWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK Q7EditFBDTooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
