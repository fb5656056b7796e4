#pragma once
// The program's one printf-style formatter, type-checked and with the Windows
// wide-printf meanings: %s is wide text, %hs narrow text, %c a character, %d %i %u %x %X %o,
// the size prefixes h l ll I64 I32, %f %e %g %E %G, flags "-+ #0", width and precision
// (both capped, '*' taken from the arguments), and %%. A '%' that starts no valid
// conversion prints as it stands. %n prints and writes nothing. Numbers never follow
// the C or C++ locale.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class FormatArg {
public:
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow };

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  FormatArg(T v) : kind_(Kind::Signed), i_(static_cast<int64_t>(v)), bytes_(sizeof(T)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
  FormatArg(T v) : kind_(Kind::Unsigned), u_(static_cast<uint64_t>(v)), bytes_(sizeof(T)) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(float v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char16_t* s) : kind_(Kind::Wide), wide_(s ? std::u16string_view(s) : std::u16string_view()), null_(s == nullptr) {}
  FormatArg(std::u16string_view s) : kind_(Kind::Wide), wide_(s) {}
  FormatArg(const std::u16string& s) : kind_(Kind::Wide), wide_(s) {}
  FormatArg(const char* s) : kind_(Kind::Narrow), narrow_(s ? std::string_view(s) : std::string_view()), null_(s == nullptr) {}
  FormatArg(std::string_view s) : kind_(Kind::Narrow), narrow_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Narrow), narrow_(s) {}

  Kind kind() const { return kind_; }
  int64_t asSigned() const { return kind_ == Kind::Unsigned ? static_cast<int64_t>(u_) : i_; }
  uint64_t asUnsigned() const { return kind_ == Kind::Signed ? static_cast<uint64_t>(i_) : u_; }
  double asDouble() const { return d_; }
  std::u16string_view wide() const { return wide_; }
  std::string_view narrow() const { return narrow_; }
  bool isNull() const { return null_; }
  bool isInteger() const { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
  // Bytes of the integer type given (so %x of an int -1 prints ffffffff, as printf does).
  int byteSize() const { return bytes_; }

private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
  };
  std::u16string_view wide_;
  std::string_view narrow_;
  bool null_ = false;
  int bytes_ = 8;
};

// Lenient: a missing or mismatched argument prints nothing for its conversion.
std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args);

// Strict: nullopt when a conversion has no argument of its kind (the caller falls back).
std::optional<std::u16string> TryFormatArgs(std::u16string_view format, std::span<const FormatArg> args);

template <class... A>
std::u16string Format(std::u16string_view format, const A&... args) {
  const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
  return FormatArgs(format, list);
}

template <class... A>
std::optional<std::u16string> TryFormat(std::u16string_view format, const A&... args) {
  const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
  return TryFormatArgs(format, list);
}
