#include "apecodec/ApeStreamReader.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace apecodec {

void ApeStreamReader::Start(int fd, int64_t wordsStart, int64_t begin, int64_t end, int slack) {
  Fd = fd;
  End = end;
  Slack = slack;
  Failed = begin < wordsStart || end < begin;
  Beyond = false;
  const int64_t skip = Failed ? 0 : (begin - wordsStart) & 3;
  FileAt = begin - skip;
  Next = Filled = 0;
  // The first word holds bytes before the frame's start: the buffer begins past them.
  if (!Failed && skip > 0) {
    Refill();
    if (!Failed) Next = static_cast<size_t>(skip);
  }
}

uint32_t ApeStreamReader::Refill() {
  if (!Failed && FileAt >= End && Slack > 0) {
    Beyond = true;
    std::fill(Buffer.begin(), Buffer.begin() + Slack, 0);
    Filled = static_cast<size_t>(Slack);
    Next = 1;
    Slack = 0;
    return 0;
  }
  if (Failed || FileAt >= End) {
    Failed = true;
    Next = Filled = 0;
    return 0;
  }
  // Whole words up to the word that holds the limit; the file may end inside it.
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(Buffer.size()), (End - FileAt + 3) & ~int64_t{3});
  const ssize_t got = pread(Fd, Buffer.data(), static_cast<size_t>(wanted), FileAt);
  if (got <= 0) {
    Failed = true;
    Next = Filled = 0;
    return 0;
  }
  // Only whole words: a word cut short by the file's end holds no stream bytes in order.
  const size_t bytes = static_cast<size_t>(got) & ~size_t{3};
  for (size_t i = 0; i < bytes; i += 4) {
    std::swap(Buffer[i], Buffer[i + 3]);
    std::swap(Buffer[i + 1], Buffer[i + 2]);
  }
  FileAt += static_cast<int64_t>(bytes);
  Filled = bytes;
  Next = 0;
  if (Filled == 0) {
    Failed = true;
    return 0;
  }
  return Buffer[Next++];
}

}  // namespace apecodec
