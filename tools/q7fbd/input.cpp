// The input verbs of the host: mouse and keyboard input at diagram cells of a control window,
// injected through the platform's input queue so that the control receives the same messages, in
// the same order and with the same key state, as from a user.
#include "CZ8Text.h"
#include "host.h"
#include "q7plat.h"
#include "script.h"

#include <cstdlib>
#include <cstring>

namespace q7fbd {
namespace {

struct NamedKey {
  const char* name;
  UINT vk;
};

constexpr NamedKey kKeys[] = {
    {"Tab", VK_TAB},      {"Enter", VK_RETURN},  {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}, {"Home", VK_HOME},      {"End", VK_END},       {"Left", VK_LEFT},
    {"Up", VK_UP},        {"Right", VK_RIGHT},   {"Down", VK_DOWN},      {"Delete", VK_DELETE}, {"Del", VK_DELETE},
    {"F1", VK_F1},        {"F2", VK_F2},         {"Backspace", VK_BACK},
};

struct NamedCursor {
  const char* name;
  WORD id;
};

// System cursors by the names scripts use for them.
constexpr NamedCursor kSystemCursors[] = {
    {"SYSARROW", 32512}, {"SIZENWSE", 32642}, {"SIZENESW", 32643}, {"SIZEWE", 32644},
    {"SIZENS", 32645},   {"SIZEALL", 32646},  {"HAND", 32649},
};

// The control's own cursor resources.
constexpr const char* kControlCursors[] = {"IDC_LINKPOSSIBLE", "IDC_ARROW", "IDC_MIDDLE",  "IDC_ARCNO", "IDC_SELECT",
                                           "IDC_FB",           "IDC_VAR",   "IDC_COMMENT", "IDC_ARC",   "IDC_CORNER",
                                           "IDC_BREAK",        "IDC_LABEL", "IDC_JUMP",    "IDC_LRAIL", "IDC_CONTACT",
                                           "IDC_OR",           "IDC_COIL",  "IDC_RRAIL",   "IDC_PASTE"};

// "shift", "ctrl", "ctrl+shift" (any order, any case); false for anything else.
bool ParseModifiers(const std::vector<std::string>& words, size_t from, bool* shift, bool* ctrl) {
  *shift = *ctrl = false;
  for (size_t i = from; i < words.size(); ++i) {
    std::string rest = words[i];
    while (!rest.empty()) {
      const size_t plus = rest.find('+');
      const std::string part = rest.substr(0, plus);
      if (CZ8Text::EqualNoCase(part, "shift"))
        *shift = true;
      else if (CZ8Text::EqualNoCase(part, "ctrl") || CZ8Text::EqualNoCase(part, "control"))
        *ctrl = true;
      else
        return false;
      rest = plus == std::string::npos ? std::string() : rest.substr(plus + 1);
    }
  }
  return true;
}

void HoldModifiers(bool shift, bool ctrl, bool down) {
  if (ctrl) Q7Plat_InjectKey(VK_CONTROL, down);
  if (shift) Q7Plat_InjectKey(VK_SHIFT, down);
}

}  // namespace

bool Host::IsInputVerb(const std::string& op) const {
  static const char* const kVerbs[] = {"click",   "dblclick", "rclick", "drag", "mousedown", "mousemove",
                                       "mouseup", "key",      "type",   "tool", "target",    "expect-cursor"};
  for (const char* v : kVerbs)
    if (op == v) return true;
  return false;
}

bool Host::CellCentre(HWND hwnd, double x, double y, bool xExact, bool yExact, POINT* screen) {
  // The control's cell size follows its zoom (16 pixels at 100 %); its scroll position, in cells,
  // is the position of its scroll bars.
  std::string name = "GETZOOM";
  char* argv[] = {name.data(), nullptr};
  const long long zoom = static_cast<long long>(execute_(hwnd, 1, argv));
  if (zoom <= 0) return false;
  const double cw = static_cast<double>((16 * zoom + 50) / 100), ch = cw;
  const long long sx = GetScrollPos(hwnd, SB_HORZ), sy = GetScrollPos(hwnd, SB_VERT);
  POINT p{static_cast<LONG>((x - sx) * cw + (xExact ? 0 : cw / 2)),
          static_cast<LONG>((y - sy) * ch + (yExact ? 0 : ch / 2))};
  ClientToScreen(hwnd, &p);
  *screen = p;
  return true;
}

bool Host::RunInputVerb(const std::vector<std::string>& w) {
  const std::string& op = w[0];
  if (op == "target") {
    if (w.size() != 2) return Fail("target: expected NAME");
    if (!Window(w[1])) return Fail("target: no window named '" + w[1] + "'");
    target_ = w[1];
    return true;
  }
  if (!execute_) return Fail(op + ": no control library is loaded");
  HWND hwnd = Window(target_);
  if (!hwnd) return Fail(op + ": no control window (create one, or name it with: target NAME)");

  if (op == "tool") {
    if (w.size() != 2) return Fail("tool: expected N");
    std::vector<std::string> args = {"CHECK", w[1]};
    char* argv[] = {args[0].data(), args[1].data(), nullptr};
    execute_(hwnd, 2, argv);
    return true;
  }
  if (op == "expect-cursor") {
    if (w.size() != 2) return Fail("expect-cursor: expected NAME");
    HCURSOR expected = nullptr;
    for (const NamedCursor& c : kSystemCursors)
      if (CZ8Text::EqualNoCase(w[1], c.name)) expected = LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id));
    if (!expected) expected = LoadCursorA(control_, w[1].c_str());
    if (!expected) return Fail("expect-cursor: no cursor named '" + w[1] + "'");
    const HCURSOR actual = GetCursor();
    if (actual == expected) {
      std::fprintf(out_, "cursor %s\n", w[1].c_str());
      return true;
    }
    std::string shown = "another cursor";
    for (const char* name : kControlCursors)
      if (LoadCursorA(control_, name) == actual) shown = name;
    for (const NamedCursor& c : kSystemCursors)
      if (LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id)) == actual) shown = c.name;
    return Fail("expect-cursor: the cursor is " + shown + ", not " + w[1]);
  }
  if (op == "type") {
    if (w.size() != 2) return Fail("type: expected TEXT");
    SetFocus(hwnd);
    for (char c : w[1]) PostMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump(0);
    return true;
  }
  if (op == "key") {
    bool shift = false, ctrl = false;
    if (w.size() < 2 || !ParseModifiers(w, 2, &shift, &ctrl)) return Fail("key: expected NAME [shift|ctrl|ctrl+shift]");
    UINT vk = 0;
    for (const NamedKey& k : kKeys)
      if (CZ8Text::EqualNoCase(w[1], k.name)) vk = k.vk;
    if (!vk && w[1].size() == 1 && ((w[1][0] >= 'A' && w[1][0] <= 'Z') || (w[1][0] >= '0' && w[1][0] <= '9')))
      vk = static_cast<UINT>(w[1][0]);
    if (!vk) return Fail("key: unknown key '" + w[1] + "'");
    SetFocus(hwnd);
    Pump(0);
    HoldModifiers(shift, ctrl, TRUE);
    Q7Plat_InjectKey(vk, TRUE);
    Q7Plat_InjectKey(vk, FALSE);
    HoldModifiers(shift, ctrl, FALSE);
    Pump(0);
    return true;
  }

  // Mouse verbs: cells, then modifiers.
  const size_t cells = op == "drag" ? 4 : 2;
  if (w.size() < 1 + cells)
    return Fail(op + (cells == 4 ? ": expected X1 Y1 X2 Y2 [shift|ctrl]" : ": expected X Y [shift|ctrl]"));
  // A cell number points at the middle of the cell; a number with a decimal point ("11.0", "3.5")
  // at that exact place on the grid.
  double v[4] = {};
  bool exact[4] = {};
  for (size_t i = 0; i < cells; ++i) {
    const std::string& word = w[1 + i];
    char* end = nullptr;
    v[i] = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0) return Fail(op + ": cells must be numbers");
    exact[i] = word.find('.') != std::string::npos;
  }
  bool shift = false, ctrl = false;
  if (!ParseModifiers(w, 1 + cells, &shift, &ctrl)) return Fail(op + ": modifiers are shift, ctrl or ctrl+shift");
  POINT a{0, 0}, b{0, 0};
  if (!CellCentre(hwnd, v[0], v[1], exact[0], exact[1], &a) ||
      (cells == 4 && !CellCentre(hwnd, v[2], v[3], exact[2], exact[3], &b)))
    return Fail(op + ": the control answers no zoom");
  auto mouse = [&](UINT msg, POINT p) {
    Q7Plat_InjectMouse(msg, p.x, p.y, 0);
    Pump(0);
    // The held keys stay down for the whole verb, as under a user's hand. Under X (Wine) moving the
    // pointer lets the window system set the keyboard to the real keyboard's state, which lets an
    // injected Ctrl or Shift go: press again what was let go before the next event.
    const bool shiftLost = shift && GetAsyncKeyState(VK_SHIFT) >= 0;
    const bool ctrlLost = ctrl && GetAsyncKeyState(VK_CONTROL) >= 0;
    if (shiftLost || ctrlLost) {
      HoldModifiers(shiftLost, ctrlLost, TRUE);
      Pump(0);
    }
  };
  // Clicks of separate verbs never merge into a double-click.
  auto pause = [] { Q7Plat_AdvanceClock(GetDoubleClickTime() + 1); };
  HoldModifiers(shift, ctrl, TRUE);
  if (op == "click") {
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_LBUTTONDOWN, a);
    mouse(WM_LBUTTONUP, a);
    pause();
  } else if (op == "dblclick") {
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_LBUTTONDOWN, a);
    mouse(WM_LBUTTONUP, a);
    mouse(WM_LBUTTONDOWN, a);
    mouse(WM_LBUTTONUP, a);
    pause();
  } else if (op == "rclick") {
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_RBUTTONDOWN, a);
    mouse(WM_RBUTTONUP, a);
    pause();
  } else if (op == "mousedown") {
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_LBUTTONDOWN, a);
  } else if (op == "mousemove") {
    mouse(WM_MOUSEMOVE, a);
  } else if (op == "mouseup") {
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_LBUTTONUP, a);
    pause();
  } else {  // drag
    mouse(WM_MOUSEMOVE, a);
    mouse(WM_LBUTTONDOWN, a);
    // Through the cell between, as a hand moves.
    mouse(WM_MOUSEMOVE, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    mouse(WM_MOUSEMOVE, b);
    mouse(WM_LBUTTONUP, b);
    pause();
  }
  HoldModifiers(shift, ctrl, FALSE);
  Pump(0);
  return true;
}

}  // namespace q7fbd
