/*
 * Writes five lines that start with ';' in two calls, the home page standing in the fourth.
 */
#include "sheetwork/split/CueCommentHeader.h"

#include "baselib/text/CTextFileWriter.h"

void WriteCueHeader(CTextFileWriter& writer, bool enabled, std::u16string_view homePage) {
  if (!enabled || !writer.IsOpen) return;
  writer.Write(u";\n;--[ Created by Korvalin ]--\n;\n");
  writer.Write(u";----[ " + std::u16string(homePage) + u" ]----\n;\n");
}
