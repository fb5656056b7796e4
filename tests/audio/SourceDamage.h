#pragma once
// Damage done to a source's bytes for the damage tests: zeros over a stretch inside one of
// its units, found by the format's own structure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sourcedamage {

using Bytes = std::vector<uint8_t>;

// Where a byte pattern next begins at or after `from`; npos when it does not.
size_t Find(const Bytes& data, const std::string& pattern, size_t from);
// Overwrites `count` bytes at `at` with zeros; false when they do not lie inside.
bool Zero(Bytes& data, size_t at, size_t count);
// Zeros inside the body of the unit that begins with `marker` after the middle of the file.
std::function<bool(Bytes&)> ZeroInsideUnitAfter(const std::string& marker, size_t into);
// Zeros in the middle of the TTA frame that holds samples 92160-138240 (of 46080 each at
// 44.1 kHz).
bool ZeroInsideTtaFrame(Bytes& data);

}  // namespace sourcedamage
