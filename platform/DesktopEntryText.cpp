/*
 * Translates text to and from the escaped form of desktop entry strings, and quotes arguments for
 * the Exec key.
 */
#include "platform/DesktopEntryText.h"

std::string EscapeDesktopString(std::string_view value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      // A value of one space is both first and last and becomes a single "\s".
      case ' ': escaped += i == 0 || i + 1 == value.size() ? "\\s" : " "; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

std::string UnescapeDesktopString(std::string_view value) {
  std::string plain;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      plain += value[i];
      continue;
    }
    // Taking both characters at once keeps an escaped backslash followed by "n" from turning into
    // a line feed.
    switch (const char c = value[++i]) {
      case 's': plain += ' '; break;
      case 'n': plain += '\n'; break;
      case 't': plain += '\t'; break;
      case 'r': plain += '\r'; break;
      default: plain += c; break;
    }
  }
  return plain;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    // In Exec a single '%' starts a field code, so "50%" becomes "50%%".
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  return quoted;
}
