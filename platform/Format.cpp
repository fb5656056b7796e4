/*
 * Expands printf-style formats with typed arguments into UTF-16 text. Formatter copies plain text
 * and, at a '%', has ParseSpec read flags, width, precision, size and conversion into a Spec.
 * Convert then takes arguments in order, checks that their kind suits the conversion and passes
 * them to the routine for integers, characters, strings or floating point. These build a body,
 * some with a prefix, which Pad joins and fills to the width. A missing or unsuitable argument
 * sets a failure flag: one entry point carries on regardless, the other gives up without a text.
 */
#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/Unicode.h"

namespace {

// Caps keep a hostile format ("%999999999d") from asking for huge texts.
constexpr int kMaxWidth = 512;
// NumberBuffer is sized from this cap, and the number routines rely on their text fitting.
constexpr int kMaxPrecision = 512;

// Just Short and Char change how a value is shown; the other sizes are parsed and then have no
// effect, because an argument knows its own type.
enum class Size { None, Char, Short, Long, LongLong, Int64, Int32, SizeT, Wide };

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  bool widthFromArg = false, precisionFromArg = false;
  int width = 0;
  int precision = -1;  // -1: none given
  Size size = Size::None;
  char16_t conversion = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits past the cap are still consumed, so they do not end up in the output. For "999999999" the
// value grows to 999, stays there and is returned as 512. Without digits the result is 0, so "%.f"
// means precision 0.
int ReadNumber(std::u16string_view f, size_t& i, int cap) {
  int value = 0;
  while (i < f.size() && IsDigit(f[i])) {
    if (value < cap) value = value * 10 + (f[i] - u'0');
    ++i;
  }
  return value < cap ? value : cap;
}

// Letters not listed, such as 'p', make ParseSpec fail, and the sequence then appears in the
// output as written.
bool IsConversion(char16_t c) {
  switch (c) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
    case u'c': case u'C': case u's': case u'S':
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
    case u'n':
      return true;
    default:
      return false;
  }
}

// Parses the conversion after a '%' at f[i]; on success i is past it.
bool ParseSpec(std::u16string_view f, size_t& i, Spec& spec) {
  // Works on a copy of the position, so that a failure leaves i just behind the '%'.
  size_t j = i;
  for (; j < f.size(); ++j) {
    const char16_t c = f[j];
    if (c == u'-') spec.left = true;
    else if (c == u'+') spec.plus = true;
    else if (c == u' ') spec.space = true;
    else if (c == u'#') spec.alt = true;
    else if (c == u'0') spec.zero = true;
    else break;
  }
  if (j < f.size() && f[j] == u'*') {
    spec.widthFromArg = true;
    ++j;
  } else {
    spec.width = ReadNumber(f, j, kMaxWidth);
  }
  if (j < f.size() && f[j] == u'.') {
    ++j;
    if (j < f.size() && f[j] == u'*') {
      spec.precisionFromArg = true;
      ++j;
    } else {
      spec.precision = ReadNumber(f, j, kMaxPrecision);
    }
  }
  // Longer sizes are tried before their own prefixes: if "l" came before "ll", the second 'l' of
  // "%lld" would be taken for a conversion and rejected.
  auto rest = [&](std::u16string_view s) { return f.substr(j, s.size()) == s; };
  if (rest(u"I64")) { spec.size = Size::Int64; j += 3; }
  else if (rest(u"I32")) { spec.size = Size::Int32; j += 3; }
  else if (rest(u"hh")) { spec.size = Size::Char; j += 2; }
  else if (rest(u"ll")) { spec.size = Size::LongLong; j += 2; }
  else if (rest(u"h")) { spec.size = Size::Short; ++j; }
  else if (rest(u"l") || rest(u"L")) { spec.size = Size::Long; ++j; }
  else if (rest(u"w")) { spec.size = Size::Wide; ++j; }
  else if (rest(u"I") || rest(u"z") || rest(u"j") || rest(u"t")) { spec.size = Size::SizeT; ++j; }
  if (j >= f.size() || !IsConversion(f[j])) return false;
  spec.conversion = f[j];
  i = j + 1;
  return true;
}

void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Puts `prefix` (sign, "0x") and `body` into `out`, padded to the width.
void Pad(std::u16string& out, const Spec& spec, std::u16string_view prefix, std::u16string_view body, bool zeroAllowed) {
  // With width 6, prefix "-" and body "42" the result is "-42   " when left is set, "-00042" with
  // zero fill and "   -42" otherwise; left wins over zero. The width must not be negative here,
  // which Convert sees to.
  const size_t length = prefix.size() + body.size();
  const size_t fill = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
  if (spec.left) {
    out.append(prefix).append(body).append(fill, u' ');
  } else if (spec.zero && zeroAllowed) {
    out.append(prefix).append(fill, u'0').append(body);
  } else {
    out.append(fill, u' ').append(prefix).append(body);
  }
}

// Room for 309 integer digits, the point, the capped precision and an exponent.
using NumberBuffer = std::array<char, 320 + kMaxPrecision + 16>;

std::string FixedText(double magnitude, int precision) {
  NumberBuffer b;
  auto r = std::to_chars(b.data(), b.data() + b.size(), magnitude, std::chars_format::fixed, precision);
  // to_chars writes no terminator, so the end pointer gives the length.
  return std::string(b.data(), r.ptr);
}

std::string ScientificText(double magnitude, int precision) {
  NumberBuffer b;
  auto r = std::to_chars(b.data(), b.data() + b.size(), magnitude, std::chars_format::scientific, precision);
  return std::string(b.data(), r.ptr);
}

// %g as C defines it: the exponent X of the %e form with P significant digits picks
// %f (P - 1 - X decimals) when P > X >= -4, else %e; then trailing zeros go unless '#'.
std::string GeneralText(double magnitude, int significant, bool keepZeros) {
  std::string text = ScientificText(magnitude, significant - 1);
  const size_t e = text.find('e');
  // The exponent is read after rounding: 999999.7 with six digits is "1.00000e+06", so the
  // exponent is 6 and not 5, and the result is "1e+06".
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string exponentPart;
  if (significant > exponent && exponent >= -4) {
    // For 1234.5 with six digits the exponent is 3, which leaves 2 decimals: "1234.50", trimmed
    // below to "1234.5".
    text = FixedText(magnitude, significant - 1 - exponent);
  } else {
    exponentPart = text.substr(e);
    text.resize(e);
  }
  // The test for a point protects the zeros of whole numbers such as "100".
  if (!keepZeros && text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text + exponentPart;
}

// Serves a single Run: the argument position and the failure flag are not reset afterwards. It
// keeps a span and no copies, so the arguments must outlive it.
class Formatter {
public:
  Formatter(std::span<const FormatArg> args, bool strict) : args_(args), strict_(strict) {}

  bool failed() const { return failed_; }

  std::u16string Run(std::u16string_view f) {
    std::u16string out;
    out.reserve(f.size() + 16);
    size_t i = 0;
    while (i < f.size()) {
      const char16_t c = f[i++];
      if (c != u'%') {
        out.push_back(c);
        continue;
      }
      // "%%" gives one percent sign and uses up no argument.
      if (i < f.size() && f[i] == u'%') {
        out.push_back(u'%');
        ++i;
        continue;
      }
      Spec spec;
      if (!ParseSpec(f, i, spec)) {
        out.push_back(u'%');  // not a conversion: the text stands as written
        continue;
      }
      Convert(out, spec);
      // Strict mode stops at the first failure; otherwise the failed conversion adds nothing and
      // the text after it is still processed.
      if (failed_ && strict_) return {};
    }
    return out;
  }

private:
  const FormatArg* Take() {
    if (next_ >= args_.size()) {
      failed_ = true;
      return nullptr;
    }
    return &args_[next_++];
  }

  // Reads the argument for a '*'. The value is limited to both sides of the cap before it is
  // narrowed to int, so a huge 64-bit number cannot wrap.
  bool TakeStar(int& value, int cap) {
    const FormatArg* a = Take();
    if (!a || !a->isInteger()) {
      failed_ = true;
      return false;
    }
    const int64_t v = a->asSigned();
    value = v > cap ? cap : (v < -cap ? -cap : static_cast<int>(v));
    return true;
  }

  // Arguments are taken in printf's order: for "%*.*f" the width, the precision, then the number.
  // An argument of the wrong kind is used up all the same, so later conversions still get their
  // own.
  void Convert(std::u16string& out, Spec spec) {
    bool usable = true;
    if (spec.widthFromArg) {
      int w = 0;
      usable = TakeStar(w, kMaxWidth) && usable;
      // A negative width means left alignment: -8 acts like the flag '-' with width 8.
      if (w < 0) {
        spec.left = true;
        w = -w;
      }
      spec.width = w;
    }
    if (spec.precisionFromArg) {
      int p = 0;
      usable = TakeStar(p, kMaxPrecision) && usable;
      // A negative precision counts as none given.
      spec.precision = p < 0 ? -1 : p;
    }
    const char16_t conv = spec.conversion;
    // The return comes before Take, so "%n" leaves the next argument to the conversion that
    // follows.
    if (conv == u'n') return;  // never writes through an argument
    const FormatArg* arg = Take();
    if (!arg || !usable) return;
    switch (conv) {
      case u'd': case u'i':
        if (!arg->isInteger()) return Mismatch();
        return Signed(out, spec, *arg);
      case u'u': case u'x': case u'X': case u'o':
        if (!arg->isInteger()) return Mismatch();
        return Unsigned(out, spec, *arg);
      case u'c': case u'C':
        if (!arg->isInteger()) return Mismatch();
        return Character(out, spec, *arg);
      case u's': case u'S':
        if (arg->kind() != FormatArg::Kind::Wide && arg->kind() != FormatArg::Kind::Narrow) return Mismatch();
        return Text(out, spec, *arg);
      // The letters still possible here are the floating-point ones, since ParseSpec accepts
      // nothing outside IsConversion.
      default:
        if (arg->kind() != FormatArg::Kind::Double) return Mismatch();
        return Floating(out, spec, arg->asDouble());
    }
  }

  void Mismatch() { failed_ = true; }

  static void Digits(std::u16string& body, uint64_t v, int base, bool upper, int precision) {
    // Large enough for the longest case, 22 octal digits of a 64-bit value.
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, base);
    std::string_view digits(buffer, static_cast<size_t>(r.ptr - buffer));
    // Precision is the least number of digits: 7 with precision 3 gives "007", and 0 with
    // precision 0 gives no digits.
    if (precision == 0 && v == 0) digits = {};
    if (precision > 0 && digits.size() < static_cast<size_t>(precision)) body.append(precision - digits.size(), u'0');
    for (char c : digits) body.push_back(static_cast<char16_t>(upper && c >= 'a' ? c - 'a' + 'A' : c));
  }

  static void Signed(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    int64_t v = arg.asSigned();
    // The value is cut to the named size, so 70000 with "%hd" shows as 4464.
    if (spec.size == Size::Short) v = static_cast<int16_t>(v);
    else if (spec.size == Size::Char) v = static_cast<int8_t>(v);
    std::u16string prefix;
    if (v < 0) prefix = u"-";
    else if (spec.plus) prefix = u"+";
    else if (spec.space) prefix = u" ";
    // Negating as unsigned also works for the smallest int64_t, whose positive counterpart does
    // not fit the signed type.
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::u16string body;
    Digits(body, magnitude, 10, false, spec.precision);
    // A given precision turns zero fill off: 5 with "%08.3d" is "005" behind five spaces.
    Pad(out, spec, prefix, body, spec.precision < 0);
  }

  // A negative value shows in the width of its own type, as printf shows it.
  static uint64_t UnsignedValue(const FormatArg& arg) {
    uint64_t v = arg.asUnsigned();
    // For a 4-byte -1 the mask leaves ffffffff. Values of 8 bytes must skip it, because shifting
    // by 64 is undefined.
    if (arg.kind() == FormatArg::Kind::Signed && arg.byteSize() < 8) v &= (uint64_t{1} << (8 * arg.byteSize())) - 1;
    return v;
  }

  static void Unsigned(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    uint64_t v = UnsignedValue(arg);
    if (spec.size == Size::Short) v = static_cast<uint16_t>(v);
    else if (spec.size == Size::Char) v = static_cast<uint8_t>(v);
    const char16_t conv = spec.conversion;
    const int base = conv == u'o' ? 8 : (conv == u'u' ? 10 : 16);
    std::u16string prefix;
    if (spec.alt && base == 16 && v != 0) prefix = conv == u'X' ? u"0X" : u"0x";
    std::u16string body;
    Digits(body, v, base, conv == u'X', spec.precision);
    // The added zero also covers "%#.0o" with 0, where Digits leaves the body empty.
    if (spec.alt && base == 8 && (body.empty() || body[0] != u'0')) body.insert(body.begin(), u'0');
    Pad(out, spec, prefix, body, spec.precision < 0);
  }

  static void Character(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    const bool narrow = spec.conversion == u'C' || spec.size == Size::Short;
    uint64_t v = UnsignedValue(arg);
    // The low byte is used directly as the code unit, without any code page.
    if (narrow) v &= 0xFF;
    std::u16string body;
    if (v > 0x10FFFF) {
      body.push_back(0xFFFD);
    } else if (v >= 0x10000) {
      // Splits a code point above U+FFFF into a surrogate pair: 0x1F600 becomes 0xF600, whose
      // upper bits 0x3D and lower bits 0x200 give D83D DE00.
      v -= 0x10000;
      body.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      body.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else if (v != 0) {
      body.push_back(static_cast<char16_t>(v));
    }
    // A zero character has left the body empty, so it adds nothing but padding.
    Pad(out, spec, {}, body, false);
  }

  static void Text(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    std::u16string body;
    if (arg.isNull()) body = u"(null)";
    else if (arg.kind() == FormatArg::Kind::Wide) body = arg.wide();
    else body = FromUtf8(arg.narrow());
    if (spec.precision >= 0 && body.size() > static_cast<size_t>(spec.precision)) {
      // Precision counts UTF-16 units, not characters, so the cut may fall inside a pair.
      size_t keep = spec.precision;
      // Never leave half of a surrogate pair behind.
      if (keep > 0 && body[keep - 1] >= 0xD800 && body[keep - 1] <= 0xDBFF) --keep;
      body.resize(keep);
    }
    Pad(out, spec, {}, body, false);
  }

  static void Floating(std::u16string& out, const Spec& spec, double v) {
    const char16_t conv = spec.conversion;
    const bool upper = conv == u'F' || conv == u'E' || conv == u'G';
    std::u16string prefix;
    // signbit also finds the sign of -0.0, which a comparison with zero would miss; a NaN never
    // shows a minus.
    if (std::signbit(v) && !std::isnan(v)) prefix = u"-";
    else if (spec.plus) prefix = u"+";
    else if (spec.space) prefix = u" ";
    std::u16string body;
    if (!std::isfinite(v)) {
      AppendAscii(body, std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"));
      // Infinity and NaN are filled with spaces even when the '0' flag is set.
      return Pad(out, spec, prefix, body, false);
    }
    // The sign lives in the prefix, so zero fill goes behind it: -3.14159 with "%08.2f" gives
    // "-0003.14".
    const double magnitude = std::fabs(v);
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    std::string text;
    if (conv == u'f' || conv == u'F') text = FixedText(magnitude, precision);
    else if (conv == u'e' || conv == u'E') text = ScientificText(magnitude, precision);
    else text = GeneralText(magnitude, precision == 0 ? 1 : precision, spec.alt);
    for (char c : text) body.push_back(static_cast<char16_t>(upper && c == 'e' ? 'E' : c));
    // The '#' flag asks for a point even without decimals: 3 becomes "3." with "%#.0f" and
    // "3.e+00" with "%#.0e".
    if (spec.alt && body.find(u'.') == std::u16string::npos) {
      const size_t e = body.find_first_of(u"eE");
      body.insert(e == std::u16string::npos ? body.size() : e, 1, u'.');
    }
    Pad(out, spec, prefix, body, true);
  }

  std::span<const FormatArg> args_;
  size_t next_ = 0;
  bool strict_;
  bool failed_ = false;
};

}  // namespace

// Failures are not reported: a conversion without a fitting argument is left out and the rest of
// the text is returned.
std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args) {
  return Formatter(args, false).Run(format);
}

std::optional<std::u16string> TryFormatArgs(std::u16string_view format, std::span<const FormatArg> args) {
  Formatter formatter(args, true);
  std::u16string out = formatter.Run(format);
  // The flag has to be asked, since an empty text can also be a valid result. Arguments left over
  // do not count as a failure.
  if (formatter.failed()) return std::nullopt;
  return out;
}
