// Fuzzes the profile-file reader with arbitrary bytes and checks that a write reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ProfileFile.h"

namespace {

void ExpectReadsBack(const ProfileFile& before, const std::u16string& section, const std::u16string& key) {
  const std::string bytes = before.Content().WithValue(section, key, u"value");
  const ProfileFile after = ProfileFile::FromBytes(bytes);
  // A file without a mark may read in another encoding once a line changed; then names
  // read from it before need not match.
  if (after.Content().TextEncoding() != before.Content().TextEncoding()) return;
  if (after.ReadString(section, key, u"<missing>") != u"value") __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ProfileFile file = ProfileFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
  const auto sections = file.ReadSections();
  for (const auto& section : sections) {
    for (const auto& key : file.ReadSection(section)) {
      if (file.ReadString(section, key, u"").size() > ProfileFile::MaxValueLength) __builtin_trap();
      (void)file.ReadInteger(section, key, 0);
    }
  }
  if (!sections.empty()) ExpectReadsBack(file, sections.front(), u"FuzzKey");
  ExpectReadsBack(file, u"FuzzSection", u"Key");
  return 0;
}
