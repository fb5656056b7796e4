#pragma once
// The configuration's values in the settings group "Config", by the rows of ConfigValueFields.
#include "sheetwork/config/ConfigValues.h"

class TMyRegistry;

// Every value, missing or mistyped ones as their defaults.
void ReadConfigValues(const TMyRegistry& store, ConfigValues& values);
// Every value, whatever a failed one did.
void WriteConfigValues(TMyRegistry& store, const ConfigValues& values);
