#pragma once
// The one exception of the tag classes: a narrow text that begins with the class and
// operation in brackets, which the application shows to the user as it stands.
#include <stdexcept>
#include <string>

class TagError : public std::runtime_error {
public:
  explicit TagError(const std::string& text) : std::runtime_error(text) {}
  explicit TagError(const char* text) : std::runtime_error(text) {}
};
