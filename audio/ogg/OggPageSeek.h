#pragma once
// Finds the page at the start of a run of bytes as libogg's page layer does
// (ogg_sync_pageseek), with our faster checksum: every page of a file is checked as the file
// is measured and again as it is cut.
#include <cstdint>

// n > 0: a page of n bytes, whole and with its checksum right, begins at data; 0: more bytes
// are needed to tell; -n: no page begins at data, the next one can begin n bytes on (at the
// next "O", or past the bytes when there is none).
int64_t OggPageSeek(const uint8_t* data, int64_t bytes);
