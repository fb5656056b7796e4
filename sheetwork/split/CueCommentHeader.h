#pragma once
// The five comment lines before every cue sheet the program writes (Save, Save as and the
// sheet of a split's output), when the configuration asks for them.
#include <string_view>

class CTextFileWriter;

// Nothing when the writer is not open or `enabled` is off; `homePage` is the program's
// web address.
void WriteCueHeader(CTextFileWriter& writer, bool enabled, std::u16string_view homePage);
