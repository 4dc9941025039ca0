// Small FBD texts for the order calculator's tests and benchmark: items and links by hand.
#pragma once

#include <cstdio>
#include <string>

// Appends records to a text that starts with the header line. Text adds "#endinfo" and leaves the
// builder unchanged, so it can be called more than once.
class FbdBuilder {
 public:
  FbdBuilder() : text_("#info=WSED1EDT\r\n") {}
  // Any item: keyword, id, cell, size, pin counts, text.
  FbdBuilder& Item(const char* keyword, unsigned id, unsigned x, unsigned y, unsigned in, unsigned out,
                   const std::string& text = {}, unsigned w = 4, unsigned h = 2) {
    char line[160];
    // Every record gets Y=N. The line buffer holds 160 bytes, so snprintf would cut a longer
    // record, but the X= text is appended afterwards and is not limited by the buffer.
    std::snprintf(line, sizeof line, "%s:%u,Y=N,P=(%u,%u),S=(%u,%u),C=(%u,%u)", keyword, id, x, y, w, h, in, out);
    text_ += line;
    if (!text.empty()) text_ += ",X=" + text;
    text_ += "\r\n";
    return *this;
  }
  FbdBuilder& Var(unsigned id, unsigned x, unsigned y, const std::string& name) {
    return Item("@VAR", id, x, y, 1, 1, name);
  }
  FbdBuilder& Box(unsigned id, unsigned x, unsigned y, unsigned in, unsigned out, const std::string& name) {
    return Item("@BOX", id, x, y, in, out, name);
  }
  // A corner is a 1x1 @BOX with one input, one output and the text "{\div}".
  FbdBuilder& Corner(unsigned id, unsigned x, unsigned y) { return Item("@BOX", id, x, y, 1, 1, "{\\div}", 1, 1); }
  FbdBuilder& Link(unsigned id, unsigned from, unsigned fromPin, unsigned to, unsigned toPin, bool negated = false) {
    char line[160];
    // D=0 and Z=(50,50) only fill the fields that the parser requires and then drops.
    std::snprintf(line, sizeof line, "%s:%u,Y=N,D=0,Z=(50,50),F=(%u,%u),T=(%u,%u)\r\n", negated ? "@NOT" : "@ARC", id,
                  from, fromPin, to, toPin);
    text_ += line;
    return *this;
  }
  // Adds any line as it stands, for records the other methods cannot produce.
  FbdBuilder& Raw(const std::string& line) {
    text_ += line + "\r\n";
    return *this;
  }
  std::string Text() const { return text_ + "#endinfo\r\n"; }

 private:
  std::string text_;
};
