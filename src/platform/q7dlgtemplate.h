// Dialog templates built in memory, in the layout DialogBoxIndirectParamA and
// CreateDialogIndirectParamA read on both targets: DLGTEMPLATE or DLGTEMPLATEEX, each item
// DWORD-aligned, strings in UTF-16 (the texts given here are Windows-1252).
//
//   q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 160, 60, "Title", 8, "MS Shell Dlg");
//   t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 40, 50, 14, IDOK);
//   DialogBoxIndirectParamA(instance, t.Get(), owner, Proc, 0);
#pragma once

#include <string>
#include <vector>

#include "win32.h"

namespace q7 {

// The predefined control classes a template may name by atom.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kScrollBarAtom = 0x0084;
constexpr WORD kComboBoxAtom = 0x0085;

class DialogTemplateBuilder {
 public:
  // points > 0 adds DS_SETFONT with the face; extended writes the DLGTEMPLATEEX layout.
  DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy, const char* title, int points = 0,
                        const char* face = nullptr, bool extended = false, DWORD exStyle = 0)
      : extended_(extended) {
    if (points > 0) style |= DS_SETFONT;
    if (extended) {
      Word(1);
      Word(0xFFFF);
      Dword(0);  // help id
      Dword(exStyle);
      Dword(style);
    } else {
      Dword(style);
      Dword(exStyle);
    }
    countAt_ = words_.size();
    Word(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    if (points > 0) {
      Word(static_cast<WORD>(points));
      if (extended) {
        Word(FW_NORMAL);
        Word(0);  // italic and character set
      }
      Text(face ? face : "MS Shell Dlg");
    }
  }

  // Controls get WS_CHILD | WS_VISIBLE, as a resource compiler gives them.
  // A control by the name of its class.
  DialogTemplateBuilder& Item(const char* cls, const char* text, DWORD style, short x, short y, short cx, short cy,
                              DWORD id, DWORD exStyle = 0) {
    Head(style, exStyle, x, y, cx, cy, id);
    Text(cls);
    Tail(text);
    return *this;
  }
  // A control of a predefined class by its atom (kButtonAtom ... kComboBoxAtom).
  DialogTemplateBuilder& Item(WORD atom, const char* text, DWORD style, short x, short y, short cx, short cy, DWORD id,
                              DWORD exStyle = 0) {
    Head(style, exStyle, x, y, cx, cy, id);
    Word(0xFFFF);
    Word(atom);
    Tail(text);
    return *this;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  // Windows-1252 to UTF-16: the printable upper half is Latin-1, the rest of 0x80-0x9F has its own table.
  void Text(const char* s) {
    static const WORD kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    for (; s && *s; ++s) {
      auto c = static_cast<unsigned char>(*s);
      Word(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    }
    Word(0);
  }
  void Head(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id) {
    if (words_.size() % 2) Word(0);  // items start on a DWORD boundary
    style |= WS_CHILD | WS_VISIBLE;
    if (extended_) {
      Dword(0);  // help id
      Dword(exStyle);
      Dword(style);
    } else {
      Dword(style);
      Dword(exStyle);
    }
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    if (extended_)
      Dword(id);
    else
      Word(static_cast<WORD>(id));
    words_[countAt_]++;
  }
  void Tail(const char* text) {
    Text(text);
    Word(0);  // no creation data
  }

  std::vector<WORD> words_;
  size_t countAt_ = 0;
  bool extended_ = false;
};

}  // namespace q7
