// CQ7EditTooltip: the small window that describes what lies under the resting mouse cursor. One per
// FBD editor; its window of class "Q7EditFBDTooltip" is an owned popup of the editor window, bound to
// this object through the window's extra bytes.
#pragma once

#include "win32.h"

#include <functional>
#include <string>

class CQ7EditTooltip {
 public:
  static constexpr const char* kWindowClass = "Q7EditFBDTooltip";
  static constexpr UINT_PTR kTimerId = 20413;
  static constexpr UINT kTimerPeriod = 100;

  CQ7EditTooltip();
  // Destroys the window when it still exists and stops the editor's tooltip timer.
  virtual ~CQ7EditTooltip();
  CQ7EditTooltip(const CQ7EditTooltip&) = delete;
  CQ7EditTooltip& operator=(const CQ7EditTooltip&) = delete;

  // Makes the (hidden) tooltip window as a popup owned by the editor window, binds it to this object
  // and starts the editor's tooltip timer. False when the window cannot be made.
  bool Create(HWND editorWindow, HINSTANCE instance);
  void Destroy();

  // The tooltip sees the editor's messages first: a click or key while the editor has the focus
  // leaves forced mode and restarts the dwell count.
  virtual void RelayMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Draws the text with the tooltip font; "IN" and "OUT" sections are separated by lines.
  virtual void Paint(HDC dc);
  // The word to describe; an empty word clears both texts and leaves forced mode.
  virtual void SetWord(LPCSTR word);
  virtual void SetSecondaryText(LPCSTR text);
  // Values the editor passes on so that the description comes from the same project.
  virtual void SetProjectPath(LPCSTR path);
  virtual void SetID(DWORD id);
  virtual void SetDebug(BOOL debug);
  virtual void SetMaxWidth(int width);
  // Empties both texts and hides the window.
  virtual void Hide();
  // Shows the description at the cursor (or the stored point in forced mode); an empty
  // description hides the window.
  virtual void Show();
  // Message 1025, posted by the live-value connection when a subscribed value arrives: with
  // wParam 1, lParam 1 and the connection open, the value is read and the tooltip shown again.
  virtual void OnLiveValue(WPARAM wParam, LPARAM lParam);
  // One timer tick (every 100 ms): counts the ticks during which the cursor rests inside the
  // editor; at the tenth the point under the cursor is described and shown, once, until it moves.
  virtual void Tick();
  // Hides the window and restarts the dwell count, out of forced mode.
  virtual void Cancel();
  virtual std::string GetDescriptionText();

  // What lies under a point of the editor's client area: the word (a name), the lines that describe
  // it and, in debug mode, its live value. False when nothing there is worth a tooltip.
  struct Description {
    std::string word;
    std::string text;
    std::string liveValue;
  };
  using Describer = std::function<bool(POINT client, Description* out)>;
  void SetDescriber(Describer describer) { m_describer = std::move(describer); }
  // The number of ticks the cursor rests before the tooltip shows.
  static constexpr WORD kDwellTicks = 10;

  HWND GetWindow() const { return m_hWnd; }
  HWND GetEditorWindow() const { return m_editorWnd; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetText() const { return m_text; }
  WORD GetDwellCount() const { return m_dwell; }
  BOOL IsForced() const { return m_forced; }
  // Forced mode shows the tooltip at a fixed screen point on every tick.
  void SetForced(BOOL forced, POINT at);

 protected:
  HWND m_hWnd = nullptr;
  HWND m_editorWnd = nullptr;
  WORD m_dwell = 1;
  POINT m_lastCursor = {0, 0};
  HFONT m_font = nullptr;
  std::string m_text;
  std::string m_title;
  UINT_PTR m_timerId = 0;
  int m_maxWidth = -1;
  BOOL m_forced = FALSE;
  POINT m_forcedPoint = {0, 0};
  DWORD m_infoFlags = 0;
  // Database binding, kept for the project description lookups.
  std::string m_projectPath;
  DWORD m_id = 0;
  BOOL m_debug = FALSE;
  // The live-value connection of the debug session: the value text of the subscribed word. The
  // connection is open only while a debug session feeds it.
  BOOL m_liveOpen = FALSE;
  std::string m_liveValue;
  Describer m_describer;
};
