// Splitting of host script lines into words.
#pragma once

#include <string>
#include <vector>

namespace q7fbd {

// Splits a line into words at blanks; double quotes group words ("a b"), and inside quotes \" and
// \\ stand for a quote and a backslash. A line whose first word starts with '#' is a comment and
// gives no words. Returns false, with a reason, for an unterminated quote.
bool SplitLine(const std::string& line, std::vector<std::string>* words, std::string* error);

// Reads a number the way the host accepts them: decimal, 0x hexadecimal, or negative decimal.
bool ParseNumber(const std::string& text, long long* value);

// Quotes a text result for printing on one line: "..." with \" and \\ as in scripts, and \n, \r,
// \t and \xHH for control characters.
std::string QuoteText(const char* text);

}  // namespace q7fbd
