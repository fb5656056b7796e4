/*
 * Turns PCM that arrives in pieces into one finished APE file, and moves from Idle to Running and
 * then to Finished or Failed. AddData and the LockBuffer and UnlockBuffer pair both fill Pcm; when
 * it is full, EncodeFrame notes the frame's offset and appends its bytes to Stream, whose whole
 * words go to the file. Finish flushes what is left and has WriteHeaders hash the frames, close
 * the gap in front of them and fill in the start of the file. An error only marks the encoder
 * Failed; the file goes when Kill runs, at the latest from the destructor.
 */
#include "apecodec/ApeEncoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

#include "apecodec/ApeErrors.h"

namespace apecodec {

namespace {

constexpr int Version = 3990;
constexpr uint32_t DescriptorBytes = 52;
constexpr uint32_t HeaderBytes = 24;
constexpr uint32_t WavHeaderBytes = 44;
// The audio a file of unknown length is given room for in its seek table.
constexpr int64_t UnknownAudioLimit = INT32_MAX;
constexpr int64_t MaxFileBytes = UINT32_MAX;  // the seek table holds 32-bit offsets
constexpr int64_t MaxBlocks = INT32_MAX;      // the library's calls count blocks in int
constexpr size_t CopyChunk = 1 << 16;

// Appends the low bytes of value, lowest first; whatever lies above the given width is dropped.
void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int b = bytes - 1; b >= 0; --b) value = (value << 8) | p[b];
  return value;
}

struct Md5Deleter {
  void operator()(AVMD5* md5) const { av_free(md5); }
};

bool LevelKnown(int level) { return level >= 1000 && level <= 5000 && level % 1000 == 0; }

}  // namespace

// An encoder destroyed before Finish has succeeded takes its file with it; a finished file stays.
ApeEncoder::~ApeEncoder() {
  if (Now == State::Running || Now == State::Failed) Kill();
}

bool ApeEncoder::ReadWaveFormat(const void* waveFormat, ApeEncoderFormat& format) {
  if (!waveFormat) return false;
  // The fields are put together from bytes, so the caller's structure needs no alignment. Only its
  // first 16 bytes are touched, and the average byte rate at offset 8 is not looked at.
  const auto* w = static_cast<const uint8_t*>(waveFormat);
  const uint32_t tag = Le(w, 2), channels = Le(w + 2, 2), rate = Le(w + 4, 4);
  const uint32_t blockAlign = Le(w + 12, 2), bits = Le(w + 14, 2);
  // The block size must agree with the other fields: 24-bit stereo needs 24 / 8 * 2 = 6 bytes.
  if (tag != 1 || (channels != 1 && channels != 2) || rate == 0 || rate > 1000000 ||
      (bits != 8 && bits != 16 && bits != 24) || blockAlign != bits / 8 * channels)
    return false;
  format.SampleRate = static_cast<int>(rate);
  format.BitsPerSample = static_cast<int>(bits);
  format.Channels = static_cast<int>(channels);
  return true;
}

int ApeEncoder::Start(const std::string& path, const ApeEncoderFormat& format, int64_t maxAudioBytes, int level,
                      const uint8_t* header, int headerBytes) {
  // Only an Idle encoder starts, and no path leads back to Idle once the file is open, so one
  // object writes at most one file.
  if (Now != State::Idle || path.empty() || !LevelKnown(level)) return ApeErrorBadParameter;
  Format = format;
  Level = level;
  BlockAlign = format.BitsPerSample / 8 * format.Channels;
  BlocksPerFrame = ApeBlocksPerFrame(level);
  const int64_t frameBytes = static_cast<int64_t>(BlocksPerFrame) * BlockAlign;
  MaxAudioBytes = maxAudioBytes > 0 ? maxAudioBytes : 0;
  const int64_t room = maxAudioBytes > 0 ? maxAudioBytes : UnknownAudioLimit;
  if (room > MaxFileBytes) return ApeErrorTooMuchData;
  // Rounded up, so that a last partial frame has an entry too. With frames of 294912 blocks of 4
  // bytes, an unknown length gives 2147483647 / 1179648, rounded up to 1821 entries or 7284 bytes.
  SeekEntries = static_cast<uint32_t>((room + frameBytes - 1) / frameBytes);
  if (header && headerBytes > 0) StoredHeader.assign(header, header + headerBytes);

  // Opened for reading as well, because MoveFrames reads the frames back through this descriptor.
  // An existing file is emptied, and a symbolic link as the last part of the path is refused.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ApeErrorWritingFile;
  File = fdopen(fd, "wb");
  if (!File) {
    ::close(fd);
    return ApeErrorWritingFile;
  }
  Path = path;
  Now = State::Running;
  Frames = std::make_unique<ApeFrameEncoder>(level, format.BitsPerSample, format.Channels);
  // Pcm holds exactly one frame and keeps this size, so a full buffer is the sign that a frame is
  // ready.
  Pcm.resize(static_cast<size_t>(frameBytes));
  FrameDataStart = DescriptorBytes + HeaderBytes + int64_t{SeekEntries} * 4 +
                   (StoredHeader.empty() ? WavHeaderBytes : StoredHeader.size());
  // The headers are written last; the frames go behind the room kept for them.
  if (fseeko(File, FrameDataStart, SEEK_SET) != 0) return Fail(ApeErrorWritingFile);
  return ApeSuccess;
}

// Leaves the file open and in place; from here on AddData, UnlockBuffer and Finish refuse to work.
int ApeEncoder::Fail(int error) {
  Now = State::Failed;
  return error;
}

int ApeEncoder::AddData(const uint8_t* data, int64_t bytes) {
  if (Now != State::Running || bytes < 0 || (!data && bytes > 0)) return ApeErrorBadParameter;
  while (bytes > 0) {
    // If UnlockBuffer was called with process false and left the buffer full, run is 0 in the
    // first round: the call below then encodes that frame and the loop goes on with room again.
    const size_t run = static_cast<size_t>(std::min<int64_t>(bytes, static_cast<int64_t>(Pcm.size() - PcmBytes)));
    std::memcpy(Pcm.data() + PcmBytes, data, run);
    const int result = UnlockBuffer(static_cast<int64_t>(run), true);
    if (result != ApeSuccess) return result;
    data += run;
    bytes -= static_cast<int64_t>(run);
  }
  return ApeSuccess;
}

int64_t ApeEncoder::BufferBytesAvailable() const {
  return Now == State::Running ? static_cast<int64_t>(Pcm.size() - PcmBytes) : 0;
}

// The pointer lies behind the bytes already held, so it must be fetched anew after every
// UnlockBuffer that added data or encoded a frame.
uint8_t* ApeEncoder::LockBuffer(int64_t& bytesAvailable) {
  bytesAvailable = BufferBytesAvailable();
  return Now == State::Running ? Pcm.data() + PcmBytes : nullptr;
}

int ApeEncoder::UnlockBuffer(int64_t bytesAdded, bool process) {
  // A bad count is refused without failing the encoder, while passing a size limit below ends the
  // file.
  if (Now != State::Running || bytesAdded < 0 || bytesAdded > BufferBytesAvailable()) return ApeErrorBadParameter;
  if (MaxAudioBytes > 0 && AudioBytes + bytesAdded > MaxAudioBytes) return Fail(ApeErrorTooMuchData);
  if ((AudioBytes + bytesAdded) / BlockAlign > MaxBlocks) return Fail(ApeErrorTooMuchData);
  PcmBytes += static_cast<size_t>(bytesAdded);
  AudioBytes += bytesAdded;
  // Without process a full frame stays in Pcm, and no more fits until a later call encodes it;
  // Finish does so as well.
  return process ? EncodeFullFrames() : ApeSuccess;
}

int ApeEncoder::EncodeFullFrames() {
  return PcmBytes == Pcm.size() ? EncodeFrame(PcmBytes) : ApeSuccess;
}

int ApeEncoder::EncodeFrame(size_t bytes) {
  // The frames start right behind the reserved table, so an entry more than planned would have no
  // place.
  if (SeekTable.size() >= SeekEntries) return Fail(ApeErrorTooMuchData);
  // Offsets count stream bytes and need not fall on a word: after a first frame of 1001 bytes the
  // second starts at FrameDataStart + 1001.
  const int64_t offset = FrameDataStart + StreamBytes;
  if (offset > MaxFileBytes) return Fail(ApeErrorTooMuchData);
  SeekTable.push_back(static_cast<uint32_t>(offset));
  // Stream may still hold up to three bytes of the frame before, so only its growth belongs to
  // this one.
  const size_t before = Stream.size();
  const int blocks = static_cast<int>(bytes / static_cast<size_t>(BlockAlign));
  Frames->Encode(Pcm.data(), blocks, Stream);
  StreamBytes += static_cast<int64_t>(Stream.size() - before);
  // Overwritten by each frame, so the last one encoded leaves its count for the header.
  FinalFrameBlocks = static_cast<uint32_t>(blocks);
  PcmBytes = 0;
  return WriteStreamWords(false);
}

// The frames are one byte stream that the file stores in little-endian 32-bit words.
int ApeEncoder::WriteStreamWords(bool final) {
  // The last word is always followed by a whole word, even when the stream ends on one.
  if (final) Stream.resize((Stream.size() / 4 + 1) * 4, 0);
  // The one to three bytes beyond the last whole word stay in Stream, and the next frame continues
  // in the same word. Stream bytes 1 2 3 4 are stored as 4 3 2 1.
  const size_t whole = Stream.size() & ~size_t{3};
  for (size_t i = 0; i < whole; i += 4) {
    std::swap(Stream[i], Stream[i + 3]);
    std::swap(Stream[i + 1], Stream[i + 2]);
  }
  if (whole > 0 && std::fwrite(Stream.data(), 1, whole, File) != whole) return Fail(ApeErrorWritingFile);
  Stream.erase(Stream.begin(), Stream.begin() + static_cast<std::ptrdiff_t>(whole));
  return ApeSuccess;
}

// Must come to WavHeaderBytes, as Start placed the frames by that size long before this header can
// be made.
std::vector<uint8_t> ApeEncoder::WavHeader() const {
  const auto dataBytes = static_cast<uint64_t>(AudioBytes);
  std::vector<uint8_t> h;
  const auto tag = [&h](const char* text) { h.insert(h.end(), text, text + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's head make 36.
  PutLe(h, 36 + dataBytes + TerminatingBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);
  PutLe(h, static_cast<uint64_t>(Format.Channels), 2);
  PutLe(h, static_cast<uint64_t>(Format.SampleRate), 4);
  PutLe(h, static_cast<uint64_t>(Format.SampleRate) * static_cast<uint64_t>(BlockAlign), 4);
  PutLe(h, static_cast<uint64_t>(BlockAlign), 2);
  PutLe(h, static_cast<uint64_t>(Format.BitsPerSample), 2);
  tag("data");
  PutLe(h, dataBytes, 4);
  return h;
}

int ApeEncoder::Finish(const uint8_t* terminating, int64_t terminatingBytes, int64_t wavTerminatingBytes) {
  if (Now != State::Running) return Now == State::Failed ? ApeErrorWritingFile : ApeErrorBadParameter;
  // The WAV's own terminating data is the first part of what is passed. These refusals leave the
  // encoder Running, so Finish can be called again with better arguments.
  if (terminatingBytes < 0 || (terminatingBytes > 0 && !terminating) || wavTerminatingBytes < 0 ||
      wavTerminatingBytes > terminatingBytes || terminatingBytes > UINT32_MAX)
    return ApeErrorBadParameter;
  // A piece of a block cannot be encoded; a file without audio is no file others can read.
  if (PcmBytes % static_cast<size_t>(BlockAlign) != 0 || AudioBytes == 0) {
    Kill();
    return ApeErrorBadParameter;
  }
  int result = PcmBytes > 0 ? EncodeFrame(PcmBytes) : ApeSuccess;
  if (result == ApeSuccess) result = WriteStreamWords(true);
  if (result == ApeSuccess && terminatingBytes > 0 &&
      std::fwrite(terminating, 1, static_cast<size_t>(terminatingBytes), File) != static_cast<size_t>(terminatingBytes))
    result = Fail(ApeErrorWritingFile);
  // Only the WAV's part goes into the descriptor and the MD5; the full count is kept so that
  // MoveFrames moves everything behind the frames.
  TerminatingBytes = static_cast<uint32_t>(wavTerminatingBytes);
  TerminatingWritten = terminatingBytes;
  // Measured with the seek table still at its reserved size, so before the move makes the file
  // shorter.
  if (result == ApeSuccess && (StreamBytes / 4 + 1) * 4 + FrameDataStart + terminatingBytes > MaxFileBytes)
    result = Fail(ApeErrorTooMuchData);
  if (result == ApeSuccess) result = WriteHeaders();
  if (result != ApeSuccess) {
    Kill();
    return result;
  }
  // Closing writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(File) == 0;
  File = nullptr;
  if (!closed) {
    ::unlink(Path.c_str());
    Now = State::Failed;
    return ApeErrorWritingFile;
  }
  Now = State::Finished;
  return ApeSuccess;
}

int ApeEncoder::WriteHeaders() {
  // The size after the final padding in WriteStreamWords: 10 stream bytes become 12, and 12 become
  // 16.
  const int64_t frameDataBytes = (StreamBytes / 4 + 1) * 4;
  const std::vector<uint8_t> wav = StoredHeader.empty() ? WavHeader() : StoredHeader;

  std::vector<uint8_t> header;
  PutLe(header, static_cast<uint64_t>(Level), 2);
  PutLe(header, 0, 2);  // format flags: none; the header says the sample size itself
  PutLe(header, BlocksPerFrame, 4);
  PutLe(header, FinalFrameBlocks, 4);
  PutLe(header, SeekTable.size(), 4);
  PutLe(header, static_cast<uint64_t>(Format.BitsPerSample), 2);
  PutLe(header, static_cast<uint64_t>(Format.Channels), 2);
  PutLe(header, static_cast<uint64_t>(Format.SampleRate), 4);
  // The MD5 covers the WAV header, the frames and the WAV's terminating data, then the
  // header and the seek table. The frames are read back from the file for it.
  std::unique_ptr<AVMD5, Md5Deleter> md5(av_md5_alloc());
  if (!md5) return Fail(ApeErrorOutOfMemory);
  av_md5_init(md5.get());
  av_md5_update(md5.get(), wav.data(), wav.size());
  // MoveFrames goes past the stdio buffer to the descriptor, so the buffer must be written out
  // first. It also corrects the offsets in SeekTable, which is why the table is turned into bytes
  // only afterwards.
  if (std::fflush(File) != 0 || !MoveFrames(frameDataBytes, md5.get())) return Fail(ApeErrorWritingFile);
  std::vector<uint8_t> seek;
  for (const uint32_t offset : SeekTable) PutLe(seek, offset, 4);
  av_md5_update(md5.get(), header.data(), header.size());
  av_md5_update(md5.get(), seek.data(), seek.size());
  uint8_t digest[16];
  av_md5_final(md5.get(), digest);

  // The descriptor holds the digest, from its byte 36 on, so it is built last and is not hashed
  // itself.
  std::vector<uint8_t> front;
  front.insert(front.end(), {'M', 'A', 'C', ' '});
  PutLe(front, Version, 2);
  PutLe(front, 0, 2);
  PutLe(front, DescriptorBytes, 4);
  PutLe(front, HeaderBytes, 4);
  PutLe(front, seek.size(), 4);
  PutLe(front, wav.size(), 4);
  PutLe(front, static_cast<uint64_t>(frameDataBytes) & 0xFFFFFFFF, 4);
  PutLe(front, static_cast<uint64_t>(frameDataBytes) >> 32, 4);
  PutLe(front, TerminatingBytes, 4);
  front.insert(front.end(), digest, digest + 16);
  front.insert(front.end(), header.begin(), header.end());
  front.insert(front.end(), seek.begin(), seek.end());
  front.insert(front.end(), wav.begin(), wav.end());
  // By now front is exactly FrameDataStart bytes long, and ends where the moved frames begin.
  if (fseeko(File, 0, SEEK_SET) != 0 || std::fwrite(front.data(), 1, front.size(), File) != front.size())
    return Fail(ApeErrorWritingFile);
  return ApeSuccess;
}

// The seek table keeps room for the longest audio a file of unknown length may get; once
// the frames are all there, they move up behind a table of just their own entries, as a
// file written with its length known has it. The moved bytes feed the MD5 on the way.
bool ApeEncoder::MoveFrames(int64_t frameDataBytes, AVMD5* md5) {
  const int fd = fileno(File);
  // With 1821 entries reserved and 10 used, everything moves up by 1811 * 4 = 7244 bytes; with
  // none to spare the loop only hashes.
  const int64_t shift = (int64_t{SeekEntries} - static_cast<int64_t>(SeekTable.size())) * 4;
  const int64_t from = FrameDataStart, to = FrameDataStart - shift;
  const int64_t total = frameDataBytes + TerminatingWritten;
  const int64_t hashed = frameDataBytes + TerminatingBytes;
  std::vector<uint8_t> chunk(CopyChunk);
  // Source and target may overlap. Going from low to high is what keeps the data whole, as each
  // write covers only bytes that have been read already.
  for (int64_t done = 0; done < total;) {
    const size_t run = static_cast<size_t>(std::min<int64_t>(total - done, static_cast<int64_t>(chunk.size())));
    if (pread(fd, chunk.data(), run, from + done) != static_cast<ssize_t>(run)) return false;
    if (done < hashed)
      av_md5_update(md5, chunk.data(), static_cast<size_t>(std::min<int64_t>(hashed - done, static_cast<int64_t>(run))));
    if (shift > 0 && pwrite(fd, chunk.data(), run, to + done) != static_cast<ssize_t>(run)) return false;
    done += static_cast<int64_t>(run);
  }
  // Cuts off the old tail, which would otherwise stay behind the moved data.
  if (shift > 0 && ftruncate(fd, to + total) != 0) return false;
  for (uint32_t& offset : SeekTable) offset -= static_cast<uint32_t>(shift);
  SeekEntries = static_cast<uint32_t>(SeekTable.size());
  FrameDataStart = to;
  return true;
}

// After a successful Finish there is no open file, so the result is not removed, though the state
// still becomes Failed.
void ApeEncoder::Kill() {
  if (File) {
    // Only the file this encoder made is removed, not one put at its name meanwhile.
    struct stat made {}, named {};
    // Compared while the file is still open: fstat needs the descriptor, and an open file's inode
    // number cannot be given to another file.
    const bool same = fstat(fileno(File), &made) == 0 && lstat(Path.c_str(), &named) == 0 &&
                      made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    std::fclose(File);
    File = nullptr;
    if (same) ::unlink(Path.c_str());
  }
  Now = State::Failed;
}

}  // namespace apecodec
