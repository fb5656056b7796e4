#pragma once
// Where the next frame could begin: the first byte 0xFF whose next byte holds the rest of
// the sync code (0xF8 to 0xFB). Both the splitter's way to a frame's end and the search
// through damage look for it in every byte they pass, so it is found 32 bytes a step
// where the processor allows.
#include <cstddef>
#include <cstdint>

// The first place in [from, end) that begins the sync code; `end` when none does. The byte
// at `end` is read as the second byte of the last place, so it must exist.
size_t FindFlacSync(const uint8_t* data, size_t from, size_t end);
