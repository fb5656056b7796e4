#pragma once
// The program's UTF-16 text and Qt's QString hold the same code units.
#include <string>
#include <string_view>

#include <QString>

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) { return text.toStdU16String(); }
