#pragma once
// The read and write passes of a settings table (see SettingsFields.h) through the store.
#include <span>

#include "app/settings/TMyRegistry.h"
#include "sheetwork/config/SettingsFields.h"

// Every value, missing or mistyped ones as their defaults.
template <class Settings>
void ReadFields(const TMyRegistry& store, std::span<const SettingsField<Settings>> fields, Settings& settings) {
  for (const SettingsField<Settings>& field : fields) {
    switch (field.Kind) {
      case SettingsField<Settings>::Type::Bool:
        settings.*field.BoolMember = store.ReadBoolDef(field.Key, field.BoolDefault);
        break;
      case SettingsField<Settings>::Type::Integer: {
        const int value = store.ReadIntegerDef(field.Key, field.IntDefault);
        settings.*field.IntMember = field.Checked ? field.Checked(value) : value;
        break;
      }
      case SettingsField<Settings>::Type::Text:
        settings.*field.TextMember = store.ReadStringDef(field.Key, field.TextDefault);
        break;
    }
  }
}

// Every value, whatever a failed one did.
template <class Settings>
void WriteFields(TMyRegistry& store, std::span<const SettingsField<Settings>> fields, const Settings& settings) {
  for (const SettingsField<Settings>& field : fields) {
    switch (field.Kind) {
      case SettingsField<Settings>::Type::Bool: store.TryWriteBool(field.Key, settings.*field.BoolMember); break;
      case SettingsField<Settings>::Type::Integer: store.TryWriteInteger(field.Key, settings.*field.IntMember); break;
      case SettingsField<Settings>::Type::Text: store.TryWriteString(field.Key, settings.*field.TextMember); break;
    }
  }
}
