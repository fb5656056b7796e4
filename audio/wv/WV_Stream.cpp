/*
 * Lets the WavPack library read and write through the program's own file classes. For decoding,
 * the library hands each callback the adapter pointer as id, and FileOf finds the input file from
 * it. For encoding, WV_WriteBlock receives finished blocks, keeps a copy of the first and records
 * write failures in the sink for the writer to check.
 */
#include "audio/wv/WV_Stream.h"

#include "baselib/files/CBinFile.h"

namespace {

CBinFileReader* FileOf(void* id) {
  auto* adapter = static_cast<WV_StreamAdapter*>(id);
  return adapter ? adapter->File : nullptr;
}

int32_t ReadBytes(void* id, void* data, int32_t count) {
  CBinFileReader* file = FileOf(id);
  if (!file || !data || count <= 0) return 0;
  return file->Read(data, count);
}

int32_t WriteBytes(void*, void*, int32_t) { return 0; }

int64_t GetPosition(void* id) {
  CBinFileReader* file = FileOf(id);
  return file ? file->Tell() : -1;
}

int SetPositionAbsolute(void* id, int64_t position) {
  CBinFileReader* file = FileOf(id);
  return file && file->Seek(position, 0) ? 0 : -1;
}

int SetPositionRelative(void* id, int64_t delta, int mode) {
  CBinFileReader* file = FileOf(id);
  // The library's modes are those of fseek: 0 from the start, 1 from the current position, 2 from
  // the end. They are passed to Seek unchanged.
  if (!file || mode < 0 || mode > 2) return -1;
  return file->Seek(delta, mode) ? 0 : -1;
}

int PushBackByte(void* id, int c) {
  CBinFileReader* file = FileOf(id);
  // Nothing is stored: stepping back one byte makes the next read return the same byte from the
  // file.
  return file && file->Seek(-1, 1) ? c : -1;
}

int64_t GetLength(void* id) {
  auto* adapter = static_cast<WV_StreamAdapter*>(id);
  return adapter ? adapter->Length : 0;
}

int CanSeek(void*) { return 1; }
int TruncateHere(void*) { return -1; }
int CloseStream(void*) { return 0; }  // the reader closes its own file

// The entries are matched by position, so their order must stay that of the library's struct.
WavpackStreamReader64 ReaderTable = {ReadBytes,   WriteBytes, GetPosition, SetPositionAbsolute,
                                     SetPositionRelative, PushBackByte, GetLength, CanSeek,
                                     TruncateHere, CloseStream};

}  // namespace

WavpackStreamReader64* WV_StreamReaderTable() { return &ReaderTable; }

int WV_WriteBlock(void* id, void* data, int32_t count) {
  auto* sink = static_cast<WV_BlockSink*>(id);
  if (!sink || !sink->File || !data || count <= 0) return 0;
  // The bytes are copied because the buffer belongs to the library and FinishOutput needs them
  // much later.
  if (sink->FirstBlock.empty()) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    sink->FirstBlock.assign(bytes, bytes + count);
  }
  if (sink->File->Write(data, count) != count) {
    // The flag stays set until the sink is reset, so a later block that succeeds cannot hide the
    // gap.
    sink->Failed = true;
    return 0;
  }
  return 1;
}
