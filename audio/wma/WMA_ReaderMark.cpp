// The WMA reader's marks: where its walk of the packets stands, and a second reader of the
// same file going on from there with one seek and the walk's times.
#include "audio/wma/WMA_Reader.h"

#include <algorithm>

int64_t WMA_Reader::DataInFile() const {
  return static_cast<int64_t>(std::min<uint64_t>(DataSize, static_cast<uint64_t>(InputFile->Size - DataStart)));
}

WMA_PacketMark WMA_Reader::MarkPackets() const {
  WMA_PacketMark mark;
  mark.FileSize = InputFile ? InputFile->Size : 0;
  mark.DataStart = DataStart;
  mark.DataSize = DataSize;
  mark.PacketCount = PacketCount;
  mark.PacketSize = PacketSize;
  mark.PacketsRead = PacketsRead;
  mark.Remaining = Remaining;
  mark.Truncated = Truncated;
  mark.HasNext = HasNext;
  mark.NextTimes = NextTimes;
  mark.PacketStart = PacketStart;
  mark.PacketDuration = PacketDuration;
  mark.PreviousDuration = PreviousDuration;
  mark.LongestPacket = LongestPacket;
  mark.FirstStart = FirstStart;
  mark.PacketDamaged = PacketDamaged;
  return mark;
}

bool WMA_Reader::ResumePackets(const WMA_PacketMark& mark) {
  if (SetPacketsFrom(mark)) return true;
  SeekData();
  return false;
}

bool WMA_Reader::SetPacketsFrom(const WMA_PacketMark& mark) {
  if (!IsOpen || !InputFile || !InputFile->IsOpen || PacketSize <= 0 || !SeekData()) return false;
  if (mark.FileSize != InputFile->Size || mark.DataStart != DataStart || mark.DataSize != DataSize ||
      mark.PacketCount != PacketCount || mark.PacketSize != PacketSize) {
    return false;
  }
  // Every packet read ahead took its bytes off what remains, unless a read failed, which
  // leaves nothing. A mark that says otherwise is not of this file.
  const uint64_t size = static_cast<uint64_t>(PacketSize);
  if (mark.PacketsRead > Fetchable) return false;
  const uint64_t ahead = mark.PacketsRead + (mark.HasNext ? 1 : 0);
  if (ahead > Fetchable) return false;
  const bool failedRead = mark.Remaining == 0 && !mark.HasNext;
  const uint64_t left = static_cast<uint64_t>(DataInFile()) - ahead * size;
  if (!failedRead && (mark.Remaining < 0 || static_cast<uint64_t>(mark.Remaining) != left)) return false;

  // The next packet to fetch is the first one not given: read ahead here as the walk did.
  Fetched = mark.PacketsRead;
  PacketsRead = mark.PacketsRead;
  Truncated = mark.Truncated;
  PacketStart = mark.PacketStart;
  PacketDuration = mark.PacketDuration;
  PreviousDuration = mark.PreviousDuration;
  LongestPacket = mark.LongestPacket;
  FirstStart = mark.FirstStart;
  PacketDamaged = mark.PacketDamaged;
  if (!mark.HasNext) {
    // The walk's next ReadPacket tries to read ahead again and fails as this one will.
    Remaining = mark.Remaining;
    return true;
  }
  Remaining = mark.Remaining + PacketSize;
  // The packet read ahead must be the one the walk read: else the file changed meanwhile.
  return ReadAhead() && Remaining == mark.Remaining && NextTimes == mark.NextTimes;
}
