// Fuzzes the language-file model: arbitrary bytes loaded as a translation, merged with a
// small master both ways, reduced to its untranslated keys, saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzWorkFolder.h"
#include "language/model/Lang.h"
#include "platform/ProfileFileError.h"
#include "platform/Unicode.h"

namespace {

Lang Master() {
  Lang master;
  LangSez shared;
  shared.Name = u"Shared";
  shared.Keys = {{u"A", u"Open"}, {u"B", u"Close"}};
  master.Sections.push_back(shared);
  return master;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = fuzzwork::Folder("lang_model");
  const std::filesystem::path input = folder / "input.lng";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;
  Lang translation;
  translation.LoadLang(FromUtf8(input.string()));
  static const Lang master = Master();
  Lang all = master.MergeAllKeys(translation);
  const Lang open = master.MergeUntranslated(translation);
  if (all.SectionCount() != master.SectionCount() || open.SectionCount() > master.SectionCount()) __builtin_trap();
  all.DropTranslated();
  for (int i = 0; i < translation.SectionCount(); ++i) (void)translation.GetSection(i).IsComplete();

  // What the model writes must load again with the same texts.
  translation.FileName = FromUtf8((folder / "saved.lng").string());
  std::filesystem::remove(folder / "saved.lng");
  try {
    translation.SaveLang();
  } catch (const ProfileFileError&) {
    return 0;  // a text with a line break is refused as a whole
  }
  Lang back;
  back.LoadLang(translation.FileName);
  for (const LangSez& section : translation.Sections) {
    if (section.Name.empty()) continue;
    for (const LangKey& key : section.Keys) {
      if (key.Text.size() > 2000) continue;  // the reader's buffer cuts longer values
      if (back.GetSection(section.Name).GetKey(key.Name).Text != key.Text) __builtin_trap();
    }
  }
  return 0;
}
