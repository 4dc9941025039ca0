/*
 * Paints a fixed sample diagram on a 16-pixel grid: grid dots on white, two input variables wired
 * into an AND block, the AND output wired to a TON timer that also takes a time constant, the
 * timer's Q output wired to an output variable, and a dotted comment box. DrawBlock and
 * DrawVariable take positions in grid cells and turn them into pixels. Paint creates the fonts,
 * passes them to both helpers and deletes every GDI object it creates once the previous selection
 * is back in place. RegisterDemoClass installs DemoProc, which sends WM_PAINT to Paint and skips
 * background erasing because Paint fills the whole client area itself.
 */
#include "demo_window.h"

#include <cstring>

namespace q7fbd {
namespace {

// Grid pitch in pixels; every cell coordinate given to the helpers is multiplied by this.
constexpr int kCell = 16;

// Draws a box 6 cells wide at cell (cx, cy). It has a title row and one row per pin, with inputs
// on the left edge and outputs on the right, and each pin gets a one-cell stub line outside the
// box.
void DrawBlock(HDC dc, HFONT font, int cx, int cy, const char* title, const char* const* ins, int nIn,
               const char* const* outs, int nOut) {
  // Title row plus the longer pin list; TON with 2 inputs and 2 outputs gets rows = 3.
  int rows = (nIn > nOut ? nIn : nOut) + 1;
  // The extra half cell leaves a margin under the last pin row; AND at (8, 2) with rows = 3 gives
  // {128, 32, 224, 88}.
  RECT box = {cx * kCell, cy * kCell, (cx + 6) * kCell, (cy + rows) * kCell + kCell / 2};
  HBRUSH fill = CreateSolidBrush(RGB(255, 250, 225));
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
  // The old objects are kept so they can be selected back before the new ones are deleted.
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  HGDIOBJ oldPen = SelectObject(dc, frame);
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT titleRect = {box.left, box.top, box.right, box.top + kCell};
  DrawTextA(dc, title, -1, &titleRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  for (int i = 0; i < nIn; ++i) {
    // Pin i sits in the middle of row cy + 1 + i, just under the title; IN1 of AND at cy = 2 lies
    // at y = 3 * 16 + 8 = 56, where the link from Start arrives.
    int y = (cy + 1 + i) * kCell + kCell / 2;
    // The stub's outer end is one cell left of the box (7 * kCell for AND), which is where Paint's
    // links end.
    MoveToEx(dc, box.left - kCell, y, nullptr);
    LineTo(dc, box.left, y);
    // The input label uses the left half of the box (3 of its 6 cells), 3 pixels in from the edge,
    // so it does not meet the right-aligned output labels.
    RECT r = {box.left + 3, y - kCell / 2, box.left + 3 * kCell, y + kCell / 2};
    DrawTextA(dc, ins[i], -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  for (int i = 0; i < nOut; ++i) {
    int y = (cy + 1 + i) * kCell + kCell / 2;
    MoveToEx(dc, box.right, y, nullptr);
    LineTo(dc, box.right + kCell, y);
    // Output labels are right-aligned in the right half, mirroring the inputs.
    RECT r = {box.right - 3 * kCell, y - kCell / 2, box.right - 3, y + kCell / 2};
    DrawTextA(dc, outs[i], -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Everything is deselected before deletion, because a GDI object must not be deleted while it is
  // selected into a DC.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(frame);
  DeleteObject(fill);
}

// Draws a name box `width` cells wide in row cy, inset 2 pixels at top and bottom; "Start" at (1,
// 3, 5) gives {16, 50, 96, 62}, and its right edge at 6 cells is where a link starts. Names that
// are too long are cut with an ellipsis.
void DrawVariable(HDC dc, HFONT font, int cx, int cy, int width, const char* name) {
  RECT r = {cx * kCell, cy * kCell + 2, (cx + width) * kCell, (cy + 1) * kCell - 2};
  HBRUSH fill = CreateSolidBrush(RGB(225, 240, 255));
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  // FrameRect draws its border with a brush, so the border colour is a second brush and not a pen.
  HBRUSH frame = CreateSolidBrush(RGB(30, 60, 120));
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

// The background is filled here, not in WM_ERASEBKGND, so the whole picture is drawn within one
// BeginPaint/EndPaint.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // Grid dots on every cell corner.
  for (int y = 0; y < client.bottom; y += kCell)
    for (int x = 0; x < client.right; x += kCell) SetPixel(dc, x, y, RGB(170, 170, 170));

  // A negative height asks for a 12-pixel character height. The plain font is for variables and
  // the comment; the bold one is for block titles and pins.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
  HFONT bold = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
  // The pin counts passed to DrawBlock below must match the lengths of these arrays.
  static const char* const andIn[] = {"IN1", "IN2"};
  static const char* const andOut[] = {"OUT"};
  static const char* const tonIn[] = {"IN", "PT"};
  static const char* const tonOut[] = {"Q", "ET"};
  // Placement lines the pins up with rows: Start and Enable in rows 3 and 4 meet AND's pins, and
  // AND's output row 3 feeds TON's IN. TON's right edge at 24 cells puts its Q stub end at 25, one
  // cell before Motor.
  DrawVariable(dc, font, 1, 3, 5, "Start");
  DrawVariable(dc, font, 1, 4, 5, "Enable");
  DrawBlock(dc, bold, 8, 2, "AND", andIn, 2, andOut, 1);
  DrawBlock(dc, bold, 18, 2, "TON", tonIn, 2, tonOut, 2);
  DrawVariable(dc, font, 11, 6, 4, "T#2s");
  DrawVariable(dc, font, 26, 3, 5, "Motor");

  // Links: variable outputs to the AND inputs, AND output to TON.IN, TON.Q to the output variable.
  HPEN link = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
  HGDIOBJ oldPen = SelectObject(dc, link);
  const int half = kCell / 2;
  // Each link runs from a box edge or stub end to another stub end: the variables end at column 6
  // and AND's inputs start at 7, AND's output ends at 15, TON's inputs start at 17, and TON's
  // output ends at 25.
  POINT a[] = {{6 * kCell, 3 * kCell + half}, {7 * kCell, 3 * kCell + half}};
  POINT b[] = {{6 * kCell, 4 * kCell + half}, {7 * kCell, 4 * kCell + half}};
  POINT c[] = {{15 * kCell, 3 * kCell + half}, {17 * kCell, 3 * kCell + half}};
  // Routes the time constant from row 6 up to TON's PT pin in row 4, with a corner at column 16.
  POINT d[] = {{15 * kCell, 6 * kCell + half}, {16 * kCell, 6 * kCell + half}, {16 * kCell, 4 * kCell + half},
                {17 * kCell, 4 * kCell + half}};
  POINT e[] = {{25 * kCell, 3 * kCell + half}, {26 * kCell, 3 * kCell + half}};
  Polyline(dc, a, 2);
  Polyline(dc, b, 2);
  Polyline(dc, c, 2);
  Polyline(dc, d, 4);
  Polyline(dc, e, 2);
  SelectObject(dc, oldPen);
  DeleteObject(link);

  // A comment box with word-wrapped text.
  RECT note = {kCell, 8 * kCell, 16 * kCell, 11 * kCell};
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(90, 90, 90));
  oldPen = SelectObject(dc, dotted);
  // A null brush makes Rectangle draw only the dotted outline, so the grid dots inside the note
  // stay visible.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, note.left, note.top, note.right, note.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(dotted);
  // The text is inset 4 pixels across and 2 down so it does not touch the dotted frame.
  InflateRect(&note, -4, -2);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 110, 0));
  // DT_WORDBREAK wraps the sentence inside the 15 by 3 cell note.
  DrawTextA(dc, "The motor runs two seconds after Start and Enable are both true.", -1, &note,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);

  // Both fonts are deselected by this point, in the helpers and just above, so they can be
  // deleted.
  DeleteObject(bold);
  DeleteObject(font);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    // Returning 1 reports the background as erased, so Windows does not clear it before Paint
    // draws over it.
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// GetClassInfoA succeeds when this instance already has the class, so a second call returns true
// without registering again.
bool RegisterDemoClass(HINSTANCE instance) {
  WNDCLASSA wc;
  if (GetClassInfoA(instance, kDemoClassName, &wc)) return true;
  // wc is zeroed because a failed GetClassInfoA leaves it unset; hbrBackground stays null, so
  // Windows paints no background.
  std::memset(&wc, 0, sizeof(wc));
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DemoProc;
  wc.hInstance = instance;
  wc.lpszClassName = kDemoClassName;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  return RegisterClassA(&wc) != 0;
}

}  // namespace q7fbd
