/*
 * Owns the stdio stream of an open text file together with the encoding, mark size and path that
 * describe it. OpenStream closes what was open and fills the fields only once the new stream
 * exists, while CloseStream puts them back to their defaults, so a failed open leaves the object
 * closed.
 */
#include "baselib/text/CTextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "baselib/files/OpenDescriptor.h"
#include "platform/FilePaths.h"

CTextFile::~CTextFile() { CloseStream(); }

bool CTextFile::OpenStream(const std::u16string& path, bool append, int codePage) {
  // Virtual, so a reader or writer also drops its own carried state before the next file.
  Close();
  if ((Mode != 1 && Mode != 2) || path.empty()) return false;
  using Access = FileBackend::Access;
  const Access access = Mode == 1 ? Access::Read : (append ? Access::Append : Access::Write);
  // Folders are refused and a named pipe never blocks the open.
  const int fd = OpenDescriptor(ToFsPath(path), access);
  if (fd < 0) return false;
  const char* how = access == Access::Read ? "rb" : (append ? "ab" : "wb");
  struct stat info {};
  std::FILE* stream = fstat(fd, &info) == 0 ? fdopen(fd, how) : nullptr;
  // fdopen takes over the descriptor only on success; after a failure it must be closed here.
  if (!stream) {
    ::close(fd);
    return false;
  }
  Stream = stream;
  CodePage = codePage;
  SetPath(path);
  Size = info.st_size;
  IsOpen = true;
  return true;
}

bool CTextFile::CloseStream() {
  bool ok = true;
  // fclose flushes buffered output, so a failed write may show up only in its result.
  if (Stream) ok = std::fclose(Stream) == 0;
  Stream = nullptr;
  Encoding = TE_Ansi;
  CodePage = 0;
  BomSize = 0;
  Path.clear();
  Size = 0;
  IsOpen = false;
  return ok;
}

bool CTextFile::IsEOF() const { return !Stream || std::feof(Stream) != 0; }

int64_t CTextFile::Tell() const { return Stream ? static_cast<int64_t>(ftello(Stream)) : -1; }

bool CTextFile::Seek(int64_t offset, int whence) {
  if (!Stream) return false;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (whence < 0 || whence > 2) return false;
  return fseeko(Stream, static_cast<off_t>(offset), kWhence[whence]) == 0;
}

void CTextFile::Rewind() {
  if (Stream) fseeko(Stream, BomSize, SEEK_SET);
}

std::string_view CTextFile::MarkBytes(TextEncoding encoding) {
  switch (encoding) {
    case TE_Utf8: return std::string_view("\xEF\xBB\xBF", 3);
    case TE_Utf16LE: return std::string_view("\xFF\xFE", 2);
    case TE_Utf16BE: return std::string_view("\xFE\xFF", 2);
    // The length is explicit because the NUL bytes would end a plain literal early.
    case TE_Utf32LE: return std::string_view("\xFF\xFE\x00\x00", 4);
    case TE_Utf32BE: return std::string_view("\x00\x00\xFE\xFF", 4);
    default: return {};
  }
}
