/*
 * Registers the family's clipboard format names once, keeps their ids by table index, and reads
 * and writes text or handles on the clipboard by that index. Indices 6 and 9, which have no name,
 * map to CF_TEXT, and indices 10 and 11 are set to CF_BITMAP and CF_HDROP. SetText and SetHandle
 * expect the caller to have opened the clipboard, while GetText opens and closes it itself.
 */
#include "CZ8RTLOle.h"

#include <cstring>

namespace {

// Index 1 .. 31; null marks a standard format whose id is fixed.
const char* const kNames[CZ8RTLOle::kCount + 1] = {
    nullptr,
    "CF_Z8DBEDIT",
    "CF_Z8DBEDITCLIP",
    "CF_Z8FBD",
    "CF_Z8LD",
    "CF_Z8SFC",
    nullptr,
    "Q7EditLDGhost",
    "Q7EditSFCGhost",
    nullptr,
    nullptr,
    nullptr,
    "CF_Z8FUNCBLOCK",
    "CF_PROGRAM",
    "Z8CF_DEFINE",
    "Z8CF_ACTIVEX",
    "CF_DBNVARSPY",
    "Z8CF_BOUNDVAR",
    "Z8CF_FIELDBUS",
    "Z8CF_GALLERY",
    "Z8CF_GALLERYDESC",
    "Z8CF_IMPORTPROGRAM",
    "Z8CF_FFLD",
    "Z8CF_FFLDRECT",
    "Z8CF_FFLDSYMBOL",
    "Z8CF_VELDRAN",
    "Z8CF_HMI",
    "Z8CF_FFSFC",
    "Z8CF_SAMA",
    "Z8CF_SAMABLOCK",
    "Z8CF_MULTI",
    "Z8CF_MULTISPY",
};

}  // namespace

CZ8RTLOle::CZ8RTLOle() {
  // Unnamed entries first get CF_TEXT, and 10 and 11 are then overwritten below. A failed
  // registration leaves id 0, which GetText refuses.
  for (int i = 1; i <= kCount; ++i) m_ids[i] = kNames[i] ? RegisterClipboardFormatA(kNames[i]) : CF_TEXT;
  m_ids[10] = CF_BITMAP;
  m_ids[11] = CF_HDROP;
}

UINT CZ8RTLOle::Format(int index) const { return index >= 1 && index <= kCount ? m_ids[index] : CF_TEXT; }

const char* CZ8RTLOle::Name(int index) { return index >= 1 && index <= kCount && kNames[index] ? kNames[index] : ""; }

BOOL CZ8RTLOle::IsAvailable(int index) const { return IsClipboardFormatAvailable(Format(index)); }

std::string CZ8RTLOle::GetText(int index, HWND owner) const {
  std::string text;
  const UINT format = Format(index);
  if (!format || !IsClipboardFormatAvailable(format) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(format)) {
    // Within the block's size: a text without its zero is cut there, never read past.
    const SIZE_T size = GlobalSize(data);
    if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
      text.assign(p, strnlen(p, size));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

BOOL CZ8RTLOle::SetText(int index, const std::string& text) const {
  // One byte more than the text, so the copy carries its zero.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!mem) return FALSE;
  if (auto* p = static_cast<char*>(GlobalLock(mem))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
  }
  // On success the system owns the memory; only on failure is it freed here.
  if (SetClipboardData(Format(index), mem)) return TRUE;
  GlobalFree(mem);
  return FALSE;
}

// On failure the handle stays with the caller, who must free it.
BOOL CZ8RTLOle::SetHandle(int index, HANDLE handle) const { return SetClipboardData(Format(index), handle) != nullptr; }
