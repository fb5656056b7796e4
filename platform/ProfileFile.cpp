/*
 * Reads values from a parsed copy of a profile file and writes them by replacing the whole file.
 * Lookups use text_, filled once by the constructor or FromBytes. A write checks its names and
 * values, reads the file from disk again, edits that text and replaces the file; text_ follows
 * only after that succeeds. CreateWith runs the same checks but makes a new file from the given
 * bytes.
 */
#include "platform/ProfileFile.h"

#include <limits>

#include "platform/FilePaths.h"
#include "platform/Numbers.h"
#include "platform/ProfileFileError.h"
#include "platform/WholeFile.h"

namespace {

bool HasLineBreak(std::u16string_view text) { return text.find_first_of(u"\r\n") != std::u16string_view::npos; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// The text with every value written into it, in order (the names already checked).
ProfileText WithValues(ProfileText text, std::span<const ProfileValue> values) {
  // Each round parses the text the last one produced, so a section added for one value is found by
  // the next, and the later of two values for one key wins.
  for (const ProfileValue& v : values) text = ProfileText(text.WithValue(Trimmed(v.Section), Trimmed(v.Key), v.Value));
  return text;
}

}  // namespace

ProfileFile::ProfileFile(std::u16string fileName) : fileName_(std::move(fileName)) {
  std::string bytes;
  // On failure text_ stays as default-constructed and no error is raised; a later write reads the
  // disk again and reports it then.
  if (!fileName_.empty() && ReadWholeFile(ToFsPath(fileName_), MaxFileBytes, bytes) == WholeFileRead::Ok) {
    text_ = ProfileText(std::move(bytes));
  }
}

ProfileFile ProfileFile::FromBytes(std::string bytes) {
  ProfileFile file;
  // fileName_ stays empty here, which is what makes CheckWritable refuse writes to a profile held
  // in memory.
  if (bytes.size() <= MaxFileBytes) file.text_ = ProfileText(std::move(bytes));
  return file;
}

bool ProfileFile::SectionExists(std::u16string_view section) const { return text_.HasSection(section); }

bool ProfileFile::ValueExists(std::u16string_view section, std::u16string_view key) const {
  return text_.FindValue(section, key) != nullptr;
}

std::u16string ProfileFile::ReadString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view fallback) const {
  const std::u16string* found = text_.FindValue(section, key);
  std::u16string_view value = found ? std::u16string_view(*found) : fallback;
  // Only a value from the file loses its quotes, and only as a pair: "abc" in quotes gives abc,
  // while a lone quote stays because of the size test. The cut to MaxValueLength comes afterwards,
  // so the outer quotes don't count towards it.
  if (found && value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::u16string(value.substr(0, MaxValueLength));
}

int ProfileFile::ReadInteger(std::u16string_view section, std::u16string_view key, int fallback) const {
  const std::optional<int64_t> number = ParseInt(ReadString(section, key, u""));
  // The range is checked on 64 bits before narrowing, so 4294967296 gives the fallback instead of
  // wrapping to 0.
  if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(*number);
}

std::vector<std::u16string> ProfileFile::ReadSection(std::u16string_view section) const {
  return text_.KeyNames(section);
}

std::vector<std::u16string> ProfileFile::ReadSections() const { return text_.SectionNames(); }

void ProfileFile::Fail(std::u16string_view reason) const {
  std::u16string text = u"Unable to write to " + fileName_;
  if (!reason.empty()) {
    text += u" (";
    text += reason;
    text += u")";
  }
  throw ProfileFileError(std::move(text));
}

void ProfileFile::CheckWritable(std::u16string_view section, std::u16string_view key,
                                std::u16string_view value) const {
  const std::u16string_view sectionName = Trimmed(section);
  const std::u16string_view keyName = Trimmed(key);
  // Looks at the names before trimming. A break in any of the three would start a new line in the
  // file, which the next read would take as an entry of its own.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) Fail(u"a line break in a name or value");
  if (sectionName.empty() || keyName.empty()) Fail(u"an empty section or key name");
  // front() needs a non-empty name, which the check above guarantees because Fail throws.
  if (keyName.find(u'=') != std::u16string_view::npos || keyName.front() == u';' || keyName.front() == u'[') {
    Fail(u"a key name that reads as something else");
  }
  if (fileName_.empty()) Fail(u"");
}

ProfileText ProfileFile::ReadCurrent() const {
  std::string current;
  const WholeFileRead read = ReadWholeFile(ToFsPath(fileName_), MaxFileBytes, current);
  // A missing file counts as empty, so the first write creates it. Any other failure has to stop
  // here: going on with empty text would replace the existing contents with just the new value.
  if (read != WholeFileRead::Ok && read != WholeFileRead::Missing) Fail(u"");
  return ProfileText(std::move(current));
}

void ProfileFile::Replace(ProfileText updated) {
  if (!WriteFileAtomically(ToFsPath(fileName_), updated.Bytes())) Fail(u"");
  // Reached only when the disk holds the new bytes, so a failed write leaves reads answering from
  // the old text.
  text_ = std::move(updated);
}

void ProfileFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  CheckWritable(section, key, value);
  Replace(ProfileText(ReadCurrent().WithValue(Trimmed(section), Trimmed(key), value)));
}

void ProfileFile::WriteStrings(std::span<const ProfileValue> values) {
  // Every value is checked before the file is read, so one refused value leaves the disk
  // untouched.
  for (const ProfileValue& v : values) CheckWritable(v.Section, v.Key, v.Value);
  if (values.empty()) return;
  Replace(WithValues(ReadCurrent(), values));
}

void ProfileFile::CreateWith(std::u16string fileName, std::string start, std::span<const ProfileValue> values) {
  // Serves only to lend its name to CheckWritable and Fail; the caller gets no object back.
  ProfileFile file;
  file.fileName_ = std::move(fileName);
  for (const ProfileValue& v : values) file.CheckWritable(v.Section, v.Key, v.Value);
  if (!CreateFileWhole(ToFsPath(file.fileName_), WithValues(ProfileText(std::move(start)), values).Bytes())) {
    file.Fail(u"");
  }
}

void ProfileFile::WriteInteger(std::u16string_view section, std::u16string_view key, int value) {
  WriteString(section, key, IntToText(value));
}
