/*
 * Holds what ID3v2 frames share: the identifier, the flags, the values those flags add, and the
 * rendering. A frame kind supplies RenderBody; PrepareData calls it first, then puts the header
 * before the result. ReadExtras and WriteHeader must agree on the order of the extra values, or a
 * written frame could not be read back.
 */
#include "baselib/tags/Base_Frame.h"

#include <limits>

#include "baselib/StringHelpers.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/tags/TagError.h"
#include "platform/Format.h"

namespace {
constexpr int Latin1Page = 1252;
}

Base_Frame::Base_Frame(std::string_view id, FrameFlags flags) : FrameID(id.substr(0, 4)) {
  // A shorter identifier is filled with 0 bytes, because WriteHeader reads four characters without
  // checking.
  FrameID.resize(4, '\0');
  // Has to precede the two tests, which look at the fields it sets.
  SetFlags(flags);
  if (Compression) throw TagError("[Base_Frame::Base_Frame] Compression currently is not supported by ID3v2 frames.");
  if (Encryption) throw TagError("[Base_Frame::Base_Frame] Encryption currently is not supported by ID3v2 frames.");
}

void Base_Frame::SetFlags(FrameFlags flags) {
  TagAlterPreservation = (flags.Status & FrameFlags::TagAlterPreservation) ? 1 : 0;
  FileAlterPreservation = (flags.Status & FrameFlags::FileAlterPreservation) ? 1 : 0;
  ReadOnly = (flags.Status & FrameFlags::ReadOnly) ? 1 : 0;
  Compression = (flags.Format & FrameFlags::Compression) ? 1 : 0;
  Encryption = (flags.Format & FrameFlags::Encryption) ? 1 : 0;
  GroupingIdentity = (flags.Format & FrameFlags::GroupingIdentity) ? 1 : 0;
  EncryptionMethod = -1;
  GroupId = -1;
  DecompressedSize = -1;
}

FrameFlags Base_Frame::GetFlags() const {
  // Built from the six fields, so other bits of the original flag bytes are not carried over.
  FrameFlags flags;
  if (TagAlterPreservation) flags.Status |= FrameFlags::TagAlterPreservation;
  if (FileAlterPreservation) flags.Status |= FrameFlags::FileAlterPreservation;
  if (ReadOnly) flags.Status |= FrameFlags::ReadOnly;
  if (Compression) flags.Format |= FrameFlags::Compression;
  if (Encryption) flags.Format |= FrameFlags::Encryption;
  if (GroupingIdentity) flags.Format |= FrameFlags::GroupingIdentity;
  return flags;
}

// Has to run before the body proper is read, as these values stand in front of it. A missing byte
// counts as 0.
void Base_Frame::ReadExtras(FrameCursor& body) {
  if (Compression) {
    const std::optional<uint32_t> size = body.ReadUInt32BE();
    DecompressedSize = size && *size <= uint32_t{std::numeric_limits<int32_t>::max()} ? static_cast<int32_t>(*size) : 0;
  }
  if (Encryption) EncryptionMethod = body.ReadByte().value_or(0);
  if (GroupingIdentity) GroupId = body.ReadByte().value_or(0);
}

void Base_Frame::WriteHeader(int64_t bodySize) {
  // The size covers the extra values but not the 10 header bytes. A body of 11 bytes with a group
  // byte gives 12, stored as 0, 0, 0, 12.
  const int64_t size = bodySize + (Compression ? 4 : 0) + (Encryption ? 1 : 0) + (GroupingIdentity ? 1 : 0);
  const uint32_t n = static_cast<uint32_t>(size);
  const FrameFlags flags = GetFlags();
  const uint8_t header[HeaderSize] = {
      static_cast<uint8_t>(FrameID[0]), static_cast<uint8_t>(FrameID[1]),
      static_cast<uint8_t>(FrameID[2]), static_cast<uint8_t>(FrameID[3]),
      static_cast<uint8_t>(n >> 24),    static_cast<uint8_t>(n >> 16),
      static_cast<uint8_t>(n >> 8),     static_cast<uint8_t>(n),
      flags.Status,                     flags.Format};
  AppendData(header, HeaderSize);
  if (Compression) {
    const uint32_t d = static_cast<uint32_t>(DecompressedSize);
    const uint8_t bytes[4] = {static_cast<uint8_t>(d >> 24), static_cast<uint8_t>(d >> 16),
                              static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d)};
    AppendData(bytes, 4);
  }
  if (Encryption) {
    const uint8_t method = static_cast<uint8_t>(EncryptionMethod);
    AppendData(&method, 1);
  }
  if (GroupingIdentity) {
    const uint8_t group = static_cast<uint8_t>(GroupId);
    AppendData(&group, 1);
  }
}

void Base_Frame::PrepareData() {
  FreeData();
  // Rendered first, since the header needs the encoded length.
  const std::string body = RenderBody();
  // A body that a 32-bit size cannot describe is not rendered at all.
  if (body.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 2 * HeaderSize)) return;
  WriteHeader(static_cast<int64_t>(body.size()));
  AppendData(body.data(), static_cast<int32_t>(body.size()));
  Prepared = 1;
}

void Base_Frame::AppendLatin1(std::string& body, const std::optional<std::u16string>& text) {
  if (text) body += WideToAnsi(*text, Latin1Page);
  // The closing 0 is written for an absent text too, so absent and empty look alike in the file.
  body.push_back('\0');
}

void Base_Frame::AppendUtf16(std::string& body, const std::optional<std::u16string>& text) {
  // The mark announces low byte first, the order the loop keeps: "A" becomes FF FE 41 00 and then
  // two 0 bytes. An absent text still gets mark and terminator.
  body += "\xFF\xFE";
  if (text) {
    for (char16_t unit : *text) {
      body.push_back(static_cast<char>(unit & 0xFF));
      body.push_back(static_cast<char>(unit >> 8));
    }
  }
  body.append(2, '\0');
}

std::u16string Base_Frame::RowLabel() const {
  return ReportRows::SubLabel(std::string_view(FrameID));
}

std::u16string Base_Frame::RowValue(const std::optional<std::u16string>& first,
                                    const std::optional<std::u16string>& second) {
  // An absent first text prints as the none label, while an empty one prints as a pair of quotes.
  std::u16string value = first ? Format(u"\"%s\"", *first) : std::u16string(ReportRows::None);
  if (second) value += Format(u" [\"%s\"]", *second);
  return value;
}
