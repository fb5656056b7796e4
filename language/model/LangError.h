#pragma once
// What the language-file model raises for a call it cannot carry out (an empty file or
// section name); the text is shown to the user as it stands.
#include <stdexcept>
#include <string>

#include "platform/Unicode.h"

class LangError : public std::runtime_error {
public:
  explicit LangError(std::u16string text) : std::runtime_error(ToUtf8(text)), Text(std::move(text)) {}
  std::u16string Text;
};
