#include "app/report/ReportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileIdentity.h"
#include "platform/OutputDirectory.h"
#include "platform/PlacedFile.h"
#include "platform/Unicode.h"

namespace {

// A file larger than this was not written by a scan of ours.
constexpr size_t MaxReportBytes = 64u << 20;

void AppendUnit(std::string& bytes, char16_t unit) {
  bytes.push_back(static_cast<char>(unit & 0xFF));
  bytes.push_back(static_cast<char>(unit >> 8));
}

void AppendText(std::string& bytes, std::u16string_view text) {
  for (char16_t unit : text) AppendUnit(bytes, unit);
}

std::string TextBytes(std::u16string_view text) {
  std::string bytes;
  AppendText(bytes, text);
  return bytes;
}

const std::string& ByteOrderMark() {
  static const std::string mark("\xFF\xFE", 2);
  return mark;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// What the name holds now, when it is a regular file with that identity (never through a
// link) and no longer than `limit`.
bool ReadExisting(const std::u16string& path, const FileIdentity& identity, size_t limit, std::string& bytes) {
  const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_dev) == identity.Device &&
            static_cast<uint64_t>(info.st_ino) == identity.Inode && info.st_size >= 0 &&
            static_cast<uint64_t>(info.st_size) <= limit;
  if (ok) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0)
        ok = false;
      else
        done += static_cast<size_t>(got);
    }
  }
  close(fd);
  return ok;
}

}  // namespace

std::string ReportFileBytes(const std::vector<std::u16string>& lines) {
  std::string bytes = ByteOrderMark();
  for (const std::u16string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      const char16_t unit = line[i];
      if (unit == u'\r' || unit == u'\n') {
        if (unit == u'\r' && i + 1 < line.size() && line[i + 1] == u'\n') ++i;
        AppendText(bytes, u"\r\n");
      } else {
        AppendUnit(bytes, unit);
      }
    }
    AppendText(bytes, u"\r\n");
  }
  return bytes;
}

bool IsReportOfOurs(std::string_view bytes, ReportKind kind) {
  const std::string& mark = ByteOrderMark();
  if (!bytes.starts_with(mark)) return false;
  // A report holds at least one section title, which a reader's error lines may precede; a
  // summary holds the "---" line before its totals. Either is a line of its own: at the
  // start or after a line break, and (searched at even offsets only) where code units begin.
  const std::string_view text = bytes.substr(mark.size());
  const std::string line = kind == ReportKind::FileReport ? TextBytes(u"[---\u00BB ") : TextBytes(u"---\r\n");
  if (text.starts_with(line)) return true;
  const std::string afterBreak = TextBytes(u"\r\n") + line;
  for (size_t at = text.find(afterBreak); at != std::string_view::npos; at = text.find(afterBreak, at + 1)) {
    if (at % 2 == 0) return true;
  }
  return false;
}

bool WriteReportFile(const OutputDirectory& root, const std::u16string& path, const std::vector<std::u16string>& lines,
                     ReportKind kind) {
  PlacedFile file;
  if (!file.Begin(&root, path)) return false;
  const int fd = open(ToUtf8(file.WriterPath()).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, ReportFileBytes(lines));
  if (close(fd) != 0 || !written) return false;
  // What holds the name right before it is replaced must be one of ours.
  const auto notOurs = [&path, kind](const FileIdentity& identity) {
    std::string existing;
    return !ReadExisting(path, identity, MaxReportBytes, existing) || !IsReportOfOurs(existing, kind);
  };
  std::u16string placed;
  return file.Commit(false, placed, notOurs) == PlacedFile::Outcome::Placed;
}
