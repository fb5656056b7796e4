/*
 * Reads and writes the configuration through one shared field table, so both directions use the
 * same rows.
 */
#include "app/config/ConfigValuesStore.h"

#include "app/settings/RegistryFields.h"

void ReadConfigValues(const TMyRegistry& store, ConfigValues& values) {
  ReadFields<ConfigValues>(store, ConfigValueFields(), values);
}

void WriteConfigValues(TMyRegistry& store, const ConfigValues& values) {
  WriteFields<ConfigValues>(store, ConfigValueFields(), values);
}
