// Writes the description of one command in one of the four interface description formats:
// 0 semicolon-separated lines, 1 C++ wrapper functions, 2 .NET wrapper methods, 3 XML.
#pragma once

#include <string>
#include <vector>

class CQ7HelpWriter {
 public:
  enum Format { kCsv = 0, kCpp = 1, kDotNet = 2, kXml = 3 };

  // One parameter text split into type, name and default ("BOOL bEnable=TRUE" -> BOOL, bEnable, TRUE).
  struct Param {
    std::string type, name, def;
  };
  static Param Split(const std::string& text);

  // Appends the description of FUNC returning RET with the given parameter texts (empty texts are
  // dropped). Formats outside 0 to 3 add nothing.
  static void Append(std::string* out, unsigned format, const char* func, const char* ret, const char* const* params,
                     int paramCount);

 private:
  static void AppendCsv(std::string* out, const std::string& func, const std::string& ret,
                        const std::vector<Param>& params);
  static void AppendXml(std::string* out, const std::string& func, const std::string& ret,
                        const std::vector<Param>& params);
  static void AppendCpp(std::string* out, const std::string& func, const std::string& ret,
                        const std::vector<Param>& params);
  static void AppendDotNet(std::string* out, const std::string& func, const std::string& ret,
                           const std::vector<Param>& params);
};
