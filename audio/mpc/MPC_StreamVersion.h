#pragma once
// Musepack streams of versions other than 7: told apart by their first bytes, so that the
// user learns why such a file is not cut instead of a bare refusal.
#include <cstdint>
#include <string>

// The message for a stream of another Musepack version whose first bytes (at the audio
// start) are given: SV8 ("MPCK"), "MP+" of a version other than 7, or the headerless
// SV4 to SV6; empty for SV7 and for bytes of no Musepack stream.
std::u16string OtherMusepackVersionMessage(const uint8_t* bytes, int length);
