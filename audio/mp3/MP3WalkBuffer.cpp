/*
 * Hands out pointers into one window of the input. When the bytes wanted are not all inside, the
 * window is reloaded from the position asked for. Its memory is allocated at the first load and
 * reused, so a later load overwrites what an earlier pointer shows.
 */
#include "audio/mp3/MP3WalkBuffer.h"

#include <algorithm>
#include <new>

#include "baselib/files/ReadAt.h"

void MP3WalkBuffer::Attach(CBinFileReader* in, int64_t end) {
  Input = in;
  End = end;
  Start = 0;
  Length = 0;
}

const uint8_t* MP3WalkBuffer::From(int64_t position, int minimum, int& held) {
  held = 0;
  if (position < 0 || minimum < 0 || minimum > Capacity || position > End - minimum) return nullptr;
  const auto holds = [&] { return position >= Start && position + minimum <= Start + Length; };
  if (!holds() && (!Load(position) || !holds())) return nullptr;  // a short load: the file ended early
  held = static_cast<int>(Start + Length - position);
  return Bytes.get() + (position - Start);
}

bool MP3WalkBuffer::Load(int64_t position) {
  // Emptied first, so a load that fails leaves nothing that From could take for held bytes.
  Length = 0;
  Start = position;
  if (!Input || !Input->IsOpen) return false;
  if (!Bytes) {
    Bytes.reset(new (std::nothrow) uint8_t[Capacity]);
    if (!Bytes) return false;
  }
  const int wanted = static_cast<int>(std::min<int64_t>(Capacity, End - position));
  if (ReadsAtPositions(*Input)) {
    Length = std::max(ReadAt(*Input, Bytes.get(), wanted, position), 0);
  } else if (Input->Seek(position, 0)) {
    Length = std::max(Input->Read(Bytes.get(), wanted), 0);
  }
  return Length > 0;
}
