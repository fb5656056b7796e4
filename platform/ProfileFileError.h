#pragma once
// A write to a profile file that could not be carried out; the file is left as it was.
#include <stdexcept>
#include <string>

class ProfileFileError : public std::runtime_error {
public:
  explicit ProfileFileError(std::u16string text);
  const std::u16string& Text() const { return text_; }

private:
  std::u16string text_;
};
