/*
 * Moves the General section between a ProfileFile and the struct: reading fills the fields at
 * once, while writing appends entries to a list that the caller must still store.
 */
#include "language/model/LangInfo.h"

#include "language/model/LangKey.h"
#include "platform/Numbers.h"
#include "platform/ProfileFile.h"

namespace {

constexpr std::u16string_view General = u"General";

}  // namespace

bool LangInfo::Read(const ProfileFile* file) {
  // Without a file the fields keep whatever they held before.
  if (!file) return false;
  Language = file->ReadString(General, u"Language", u"");
  BiDiMode = file->ReadInteger(General, u"BiDiMode", -1);
  DefaultFont = file->ReadString(General, u"DefaultFont", u"");
  AuthorName = file->ReadString(General, u"AuthorName", u"");
  AuthorMail = file->ReadString(General, u"AuthorMail", u"");
  AuthorPage = file->ReadString(General, u"AuthorPage", u"");
  AuthorLocation = file->ReadString(General, u"AuthorLocation", u"");
  return true;
}

void LangInfo::Write(std::vector<ProfileValue>& pending) const {
  const std::u16string section(General);
  auto add = [&](std::u16string key, const std::u16string& text) {
    pending.push_back({section, std::move(key), LanguageFileValue(text)});
  };
  add(u"Language", Language);
  // The digits and sign of a number have no blanks or quotes at their ends, so this value needs no
  // LanguageFileValue.
  pending.push_back({section, u"BiDiMode", IntToText(BiDiMode)});
  add(u"DefaultFont", DefaultFont);
  add(u"AuthorName", AuthorName);
  add(u"AuthorMail", AuthorMail);
  add(u"AuthorPage", AuthorPage);
  add(u"AuthorLocation", AuthorLocation);
}
