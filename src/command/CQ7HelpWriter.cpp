/*
 * Turns one command's name, return type and parameter texts into a description in one of four
 * forms. Append parses each non-empty parameter text with Split and hands the list to the writer
 * of the chosen form. The C++ and .NET writers emit wrappers that pass every argument as text to
 * an Execute call. They use a one-line body for short parameter lists and a body that builds an
 * argv array otherwise.
 */
#include "CQ7HelpWriter.h"

namespace {

// Strips only blanks and tabs from both ends; a text made of nothing else gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Pads with blanks so the body that follows starts in a fixed column; a longer text is never cut.
void PadTo(std::string* s, size_t width) {
  if (s->size() < width) s->append(width - s->size(), ' ');
}

// A C++ parameter without a name gets one from its type.
std::string CppName(const CQ7HelpWriter::Param& p) {
  // A name given in the text wins; otherwise exact type matches decide, then any type containing
  // '*' gets pParam, and every unlisted type ends as hParam.
  if (!p.name.empty()) return p.name;
  const std::string& t = p.type;
  if (t == "int") return "iParam";
  if (t == "WORD") return "wParam";
  if (t == "BOOL") return "bParam";
  if (t == "LPCSTR") return "szParam";
  if (t == "DWORD") return "dwParam";
  if (t == "long") return "lParam";
  if (t == "COLORREF") return "rgbParam";
  if (t.find('*') != std::string::npos) return "pParam";
  if (t == "HTREEITEM") return "hItem";
  if (t == "LPCRECT") return "lpcRect";
  return "hParam";
}

// Types not listed here, such as COLORREF or HTREEITEM, are passed as IntPtr.
std::string DotNetType(const std::string& t) {
  if (t == "void") return "void";
  if (t == "char*" || t == "LPCSTR") return "string";
  if (t == "BOOL") return "bool";
  if (t == "DWORD") return "UInt32";
  if (t == "WORD") return "UInt16";
  if (t == "long") return "Int32";
  if (t == "int") return "int";
  return "IntPtr";
}

// Mapped type plus 1-based position: a second DWORD parameter maps to UInt32 and is named
// ui32Param2.
std::string DotNetName(const std::string& mapped, int position) {
  std::string base;
  if (mapped == "string")
    base = "sParam";
  else if (mapped == "bool")
    base = "bParam";
  else if (mapped == "UInt32")
    base = "ui32Param";
  else if (mapped == "UInt16")
    base = "ui16Param";
  else if (mapped == "Int16")
    base = "i16Param";
  else if (mapped == "int")
    base = "iParam";
  else
    base = "ptrParam";
  return base + std::to_string(position);
}

}  // namespace

// The type is everything before the first blank; the name follows, and a default only after an
// '='. For example "WORD wMode" gives type WORD, name wMode and no default, while plain "int" is a
// type alone.
CQ7HelpWriter::Param CQ7HelpWriter::Split(const std::string& text) {
  Param p;
  size_t blank = text.find(' ');
  p.type = text.substr(0, blank);
  if (blank == std::string::npos) return p;
  std::string rest = text.substr(blank + 1);
  size_t eq = rest.find('=');
  p.name = Trim(rest.substr(0, eq));
  if (eq != std::string::npos) p.def = Trim(rest.substr(eq + 1));
  return p;
}

void CQ7HelpWriter::Append(std::string* out, unsigned format, const char* func, const char* ret,
                           const char* const* params, int paramCount) {
  std::vector<Param> ps;
  // Null or empty entries add no parameter; the rest keep their order.
  for (int i = 0; i < paramCount; ++i)
    if (params[i] && params[i][0] != '\0') ps.push_back(Split(params[i]));
  std::string f = func ? func : "";
  std::string r = (ret && ret[0] != '\0') ? ret : "void";
  switch (format) {
    case kCsv:
      AppendCsv(out, f, r, ps);
      break;
    case kCpp:
      AppendCpp(out, f, r, ps);
      break;
    case kDotNet:
      AppendDotNet(out, f, r, ps);
      break;
    case kXml:
      AppendXml(out, f, r, ps);
      break;
    default:
      break;
  }
}

// Semicolon-separated quoted fields: name, return type, then one type per parameter; names and
// defaults are left out.
void CQ7HelpWriter::AppendCsv(std::string* out, const std::string& func, const std::string& ret,
                              const std::vector<Param>& params) {
  *out += "\"" + func + "\";\"" + ret + "\"";
  for (const auto& p : params) *out += ";\"" + p.type + "\"";
  *out += "\n";
}

// The DEFAULT attribute appears only when Split found a default.
void CQ7HelpWriter::AppendXml(std::string* out, const std::string& func, const std::string& ret,
                              const std::vector<Param>& params) {
  *out += "<COMMAND NAME=\"" + func + "\">\n";
  *out += "<RETURN TYPE=\"" + ret + "\"/>\n";
  for (const auto& p : params) {
    *out += "<PARAM NAME=\"" + p.name + "\" TYPE=\"" + p.type + "\"";
    if (!p.def.empty()) *out += " DEFAULT=\"" + p.def + "\"";
    *out += "/>\n";
  }
  *out += "</COMMAND>\n";
}

void CQ7HelpWriter::AppendCpp(std::string* out, const std::string& func, const std::string& ret,
                              const std::vector<Param>& params) {
  std::string head = "    " + ret + " " + func + "(";
  // An empty parameter list is written as (void); defaults stay in the declaration.
  if (params.empty()) head += "void";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) head += ", ";
    head += params[i].type + " " + CppName(params[i]);
    if (!params[i].def.empty()) head += " = " + params[i].def;
  }
  head += ")";
  const bool isBool = ret == "BOOL";
  // A BOOL result becomes a comparison with 0, other non-void results are cast to their type, and
  // void returns nothing.
  std::string retPart = ret == "void" ? "" : isBool ? "return " : "return (" + ret + ")";
  const std::string tail = isBool ? " != 0" : "";

  auto shortType = [](const std::string& t) {
    return t == "HTREEITEM" || t == "BOOL" || t == "LPCSTR" || t == "int" || t == "DWORD" || t == "long" || t == "WORD";
  };
  // One-line form for no parameters, one parameter of a listed simple type, or an int followed by
  // an LPCSTR or int. For example (int, LPCSTR) is short, but (LPCSTR, int) gets the argv body.
  bool isShort =
      params.empty() || (params.size() == 1 && shortType(params[0].type)) ||
      (params.size() == 2 && params[0].type == "int" && (params[1].type == "LPCSTR" || params[1].type == "int"));
  if (isShort) {
    std::string line = head;
    PadTo(&line, 56);
    line += " { " + retPart + "Execute(\"" + func + "\"";
    for (const auto& p : params) line += ", " + CppName(p);
    line += ")" + tail + "; }\n";
    *out += line;
    return;
  }
  // argv holds the command name plus one slot per parameter, so three parameters give argv[4].
  const std::string n1 = std::to_string(params.size() + 1);
  *out += head + "\n    {\n        LPSTR argv[" + n1 + "];\n\n        argv[0] = \"" + func + "\";\n\n";
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string& t = params[i].type;
    const std::string name = CppName(params[i]);
    const std::string idx = std::to_string(i + 1);
    const std::string var = "sParam" + idx;
    const std::string argvLine = "        argv[" + idx + "] = " + var + ".GetBuffer(255);\n\n";
    // Strings pass through and BOOL becomes "1" or "0". int and WORD are formatted with %d, DWORD,
    // long and COLORREF with %ld, and other types as an unsigned 64-bit number on 64-bit builds or
    // a long otherwise.
    if (t == "LPCSTR") {
      *out += "        argv[" + idx + "] = (LPSTR)" + name + ";\n\n";
    } else if (t == "BOOL") {
      *out += "        argv[" + idx + "] = " + name + "?\"1\":\"0\";\n\n";
    } else if (t == "int" || t == "WORD") {
      *out += "        CString " + var + ";\n        " + var + ".Format(\"%d\", " + name + ");\n" + argvLine;
    } else if (t == "DWORD" || t == "long" || t == "COLORREF") {
      *out += "        CString " + var + ";\n        " + var + ".Format(\"%ld\", " + name + ");\n" + argvLine;
    } else {
      *out += "        CString " + var + ";\n#ifdef _WIN64\n        " + var + ".Format(\"%I64u\", (unsigned __int64)" +
              name + ");\n#else\n        " + var + ".Format(\"%ld\", (long)" + name + ");\n#endif\n" + argvLine;
    }
  }
  *out += "        " + retPart + "Execute(" + n1 + ", argv)" + tail + ";\n    }\n";
}

void CQ7HelpWriter::AppendDotNet(std::string* out, const std::string& func, const std::string& ret,
                                 const std::vector<Param>& params) {
  const std::string mret = DotNetType(ret);
  std::string head = "        public " + mret + " " + func + "(";
  std::string args = "\"" + func + "\"";
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string mt = DotNetType(params[i].type);
    const std::string name = DotNetName(mt, static_cast<int>(i + 1));
    if (i) head += ", ";
    head += mt + " " + name;
    args += ", " + name + (mt == "string" ? "" : ".ToString()");
  }
  // Up to three parameters give one line padded to column 50. String results use _ExecuteString,
  // and non-string arguments are turned into text with ToString.
  if (params.size() <= 3) {
    std::string line = head + ")";
    PadTo(&line, 50);
    if (mret == "void")
      line += "{ _Execute(" + args + "); }";
    else if (mret == "bool")
      line += "{ return _Execute(" + args + ") != 0; }";
    else if (mret == "string")
      line += "{ return _ExecuteString(" + args + "); }";
    else if (mret == "int")
      line += "{ return _Execute(" + args + "); }";
    else
      line += "{ return (" + mret + ")_Execute(" + args + "); }";
    *out += line + "\n";
    return;
  }
  *out += head + ")\n        {\n            string[] argv = new string[] { " + args + " };\n";
  // With more parameters a string array is built first; a string result is read back as an ANSI
  // string from the returned pointer.
  if (mret == "void")
    *out += "            _Execute(argv);\n";
  else if (mret == "string")
    *out +=
        "            IntPtr ptr = (IntPtr)_Execute(argv);\n"
        "            return System.Runtime.InteropServices.Marshal.PtrToStringAnsi(ptr);\n";
  else if (mret == "bool")
    *out += "            return _Execute(argv) != 0;\n";
  else
    *out += "            return (" + mret + ")_Execute(argv);\n";
  *out += "        }\n";
}
