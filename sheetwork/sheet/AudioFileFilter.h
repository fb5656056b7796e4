#pragma once
// The file-type filter of the audio-file choosers: "All supported audio file (" + L + ")|" + L,
// where L is "*" + extension + ";" for each of the sixteen audio extensions in order.
#include <string>

std::u16string AudioFileFilter();
