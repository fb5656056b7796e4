/*
 * Reads a single page straight from the file in three steps, fixed header, segment table and body,
 * each telling the size of the next, and returns a view over the caller's buffer.
 */
#include "audio/ogg/OggPage.h"

#include <cstring>

#include "baselib/files/CBinFile.h"

std::optional<OggPage> OggPageAt(CBinFileReader& in, int64_t position, std::vector<uint8_t>& bytes) {
  constexpr int fixed = OggPage::FixedHeaderBytes;
  bytes.resize(fixed + 255);
  if (!in.Seek(position, 0) || in.Read(bytes.data(), fixed) != fixed || std::memcmp(bytes.data(), "OggS", 4) != 0)
    return std::nullopt;
  const int segments = bytes[26];
  if (in.Read(bytes.data() + fixed, segments) != segments) return std::nullopt;
  int body = 0;
  for (int i = 0; i < segments; ++i) body += bytes[static_cast<size_t>(fixed + i)];
  const int header = fixed + segments;
  // This may move the buffer, so the view is made only afterwards.
  bytes.resize(static_cast<size_t>(header + body));
  if (body > 0 && in.Read(bytes.data() + header, body) != body) return std::nullopt;
  return OggPage::Over(bytes.data(), header + body, position);
}
