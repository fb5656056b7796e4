#pragma once
// A settings group as one table: a row per value with its key, the member of the settings
// struct that holds it, and its default. The struct's defaults, and the application's read
// and write passes through its settings store, all walk the same rows, so a new setting is
// one new row.
#include <span>
#include <string>
#include <string_view>

template <class Settings>
struct SettingsField {
  enum class Type { Bool, Integer, Text };

  constexpr SettingsField(std::u16string_view key, bool Settings::*member, bool byDefault)
      : Key(key), Kind(Type::Bool), BoolMember(member), BoolDefault(byDefault) {}
  // `checked` (when given) maps a stored integer to a valid one, the default included.
  constexpr SettingsField(std::u16string_view key, int Settings::*member, int byDefault,
                          int (*checked)(int) = nullptr)
      : Key(key), Kind(Type::Integer), IntMember(member), IntDefault(byDefault), Checked(checked) {}
  constexpr SettingsField(std::u16string_view key, std::u16string Settings::*member, std::u16string_view byDefault)
      : Key(key), Kind(Type::Text), TextMember(member), TextDefault(byDefault) {}

  std::u16string_view Key;
  Type Kind;
  bool Settings::*BoolMember = nullptr;
  int Settings::*IntMember = nullptr;
  std::u16string Settings::*TextMember = nullptr;
  bool BoolDefault = false;
  int IntDefault = 0;
  std::u16string_view TextDefault;
  int (*Checked)(int) = nullptr;
};

// Every member its row's default.
template <class Settings>
void SetDefaults(std::span<const SettingsField<Settings>> fields, Settings& settings) {
  for (const SettingsField<Settings>& field : fields) {
    switch (field.Kind) {
      case SettingsField<Settings>::Type::Bool: settings.*field.BoolMember = field.BoolDefault; break;
      case SettingsField<Settings>::Type::Integer: settings.*field.IntMember = field.IntDefault; break;
      case SettingsField<Settings>::Type::Text: settings.*field.TextMember = field.TextDefault; break;
    }
  }
}
