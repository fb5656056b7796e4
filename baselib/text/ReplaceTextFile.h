#pragma once
// Rewrites a text file safely: the text goes to a temporary file beside the target, which
// replaces the target only when every write and the close succeeded. A full disk or any
// other failure leaves the old file as it was and no temporary file behind.
#include <functional>
#include <string>

#include "baselib/text/CTextFileWriter.h"

enum class ReplaceTextResult {
  Written,
  // Nothing was written: the target is read-only, a folder or a device, or no file can be
  // created beside it.
  CannotOpen,
  // A write, the close or the final rename failed; the target is unchanged.
  WriteFailed,
};

// `write` writes the content into the open writer; false from it counts as a failed
// write. A target that is a link is replaced through the link (the link stays). An
// existing target keeps its permission bits; a new one gets the usual mode.
ReplaceTextResult ReplaceTextFile(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline,
                                  const std::function<bool(CTextFileWriter&)>& write);
