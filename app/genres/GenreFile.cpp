/*
 * Reads and writes a text file that holds one genre a line. Loading joins the pieces that the
 * reader returns into whole lines and passes each through ParseGenreLine, so blank lines and
 * comments never reach the caller's list. Saving builds the complete content in memory and hands
 * it to QSaveFile in a single write. Because comments are dropped on loading, a load followed by a
 * save leaves only the genres in the file.
 */
#include "app/genres/GenreFile.h"

#include <cstdio>

#include <QByteArray>
#include <QSaveFile>

#include "app/program/QtText.h"
#include "baselib/StringHelpers.h"
#include "baselib/TrimText.h"
#include "baselib/text/CTextFileReader.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"

namespace {

// Splits each unit by hand, so the byte order does not depend on the machine: u'A' (0x0041) gives
// 41 00.
void AppendUtf16LE(QByteArray& bytes, std::u16string_view text) {
  for (const char16_t unit : text) {
    bytes.append(static_cast<char>(unit & 0xFF));
    bytes.append(static_cast<char>(unit >> 8));
  }
}

}  // namespace

std::u16string CustomGenresPath() {
  const std::u16string folder = UserDataFolder();
  return folder.empty() ? std::u16string() : folder + u"Custom_Genres.txt";
}

std::optional<std::u16string> ParseGenreLine(std::u16string_view line) {
  std::u16string genre = TrimText(line);
  if (const size_t hash = genre.find(u'#'); hash != std::u16string::npos) genre = TrimText(genre.substr(0, hash));
  if (genre.empty()) return std::nullopt;
  return genre;
}

bool LoadGenreFile(const std::u16string& path, std::vector<std::u16string>* list) {
  if (list == nullptr || path.empty()) return false;
  CTextFileReader reader;
  if (!reader.Open(path, CP_ANSI_DEFAULT, TE_Detect)) return false;
  // Without a byte-order mark the file is ANSI text, even when its bytes happen to be
  // valid UTF-8.
  if (reader.BomSize == 0 && reader.Encoding != TE_Ansi && !reader.Open(path, CP_ANSI_DEFAULT, TE_Ansi)) return false;

  std::u16string line;
  std::u16string piece;
  while (reader.ReadLine(piece)) {
    // A very long line comes in pieces; only the last one ends with the line break.
    line += piece;
    if (piece.empty() || piece.back() != u'\n') continue;
    if (auto genre = ParseGenreLine(line)) list->push_back(std::move(*genre));
    line.clear();
  }
  // A last line without a line break is still held here; after a final line break `line` is empty
  // and gives no genre.
  if (auto genre = ParseGenreLine(line)) list->push_back(std::move(*genre));
  // ReadLine ends the loop both at the end of the file and on a read error; the stream's error
  // flag tells them apart.
  return reader.Stream == nullptr || std::ferror(reader.Stream) == 0;
}

bool SaveGenreFile(const std::u16string& path, const std::vector<std::u16string>& genres) {
  if (path.empty()) return false;
  std::u16string folder;
  GetFolderPart(path, folder);
  if (!folder.empty() && !CreateFolderTree(folder, 0700)) return false;

  QByteArray bytes("\xFF\xFE", 2);
  for (const std::u16string& genre : genres) {
    AppendUtf16LE(bytes, genre);
    AppendUtf16LE(bytes, u"\r\n");
  }
  QSaveFile file(ToQString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
