/*
 * Reads an APE file through two openings: the base class's byte file supplies the tags, while the
 * codec library opens the same file by path and supplies the decoder and stream figures. Open
 * looks for the tags first, because their positions help to explain a refusal, then creates the
 * decoder and checks its figures before setting Opened. Scan runs the library's verifier over the
 * file and keeps the outcome in Verified and Md5Error, which the report reads. Close destroys the
 * decoder and clears the tags, figures and outcome.
 */
#include "audio/ape/APE_Reader.h"

#include <mutex>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Refusal.h"
#include "audio/ape/APE_FileVersion.h"
#include "audio/ape/APE_Report.h"
#include "audio/ape/ApeWidePath.h"

namespace {

enum InfoId : int {
  InfoFileVersion = 1000,
  InfoCompressionLevel = 1001,
  InfoSampleRate = 1003,
  InfoBitsPerSample = 1004,
  InfoBytesPerSample = 1005,
  InfoChannels = 1006,
  InfoTotalBlocks = 1016,
  InfoAverageBitrate = 1018,
  InfoCurrentBlock = 2000,
};

// The library's verification callback carries no context, so the reader being verified is
// found through this route; one verification runs through it at a time.
std::mutex VerifyLock;
APE_Reader* VerifyingReader = nullptr;

// The descriptor and header of a file of version 3.98 on.
constexpr int64_t MinimumHeaderBytes = 52 + 24;

// The library's result when its kill flag stopped the verification.
constexpr int VerifyStopped = 1007;

// Runs while Scan holds VerifyLock, so it must not take that lock itself. Progress is passed on
// out of 100000, not TotalBlocks: 50000 means half done.
void RouteVerifyProgress(int percentDone) {
  APE_Reader* reader = VerifyingReader;
  if (!reader) return;
  if (reader->OnProgress) reader->OnProgress(percentDone, 100000);
  if (reader->ReadStopRequested()) reader->VerifyKill = 1;
}

int Info(APE_DECOMPRESS_HANDLE decoder, int id) {
  return static_cast<int>(ApeLibrary().c_APEDecompress_GetInfo(decoder, id, 0, 0));
}

}  // namespace

// With a buffer size of zero or less DecodeBuffer stays empty, and ReadInformation then refuses
// every stream, since no block fits.
APE_Reader::APE_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = ProgressEveryChunks;
  DecodeBuffer.resize(readBufferSize > 0 ? static_cast<size_t>(readBufferSize) : 0);
}

APE_Reader::~APE_Reader() { APE_Reader::Close(); }

ANY_Tags APE_Reader::GetTags() {
  if (HasApeTag && !ApeTags.IsEmpty()) return ApeTags.ToAny();
  return Audio_Reader::GetTags();
}

std::u16string APE_Reader::LibraryPath() const {
  std::u16string name = InputFile->OpenFileName();
  return name.empty() ? InputFile->Path : name;
}

bool APE_Reader::Open(const std::u16string& path) {
  if (!IsApeLibraryLoaded()) {
    // The base Open is not reached here, so a file opened earlier has to be closed explicitly.
    Close();
    return false;
  }
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  // The negative offset counts from the end, so the backward search starts one block before it; a
  // shorter file is not searched.
  if (in.Size >= APE_Tags::BlockSize && in.Seek(-APE_Tags::BlockSize, 2))
    HasApeTag = ApeTags.Read(&in, &ApeRange, TagDirection::Backward, TagSearchTries);
  // As the codec library finds the stream: right after the tags, with no search.
  HasID3v2 = ReadLeadingID3v2(in, "MAC ", ID3v2Tags, ID3v2Range, 0, ID3v2Unread, ID3v2Further);
  const int64_t headerStart = HasID3v2 ? AfterID3v2Tags(ID3v2Range, ID3v2Further) : 0;

  // The library reads the file the byte file has open, even when the name leads to another by now.
  const std::wstring widePath = ToApeWidePath(LibraryPath());
  int error = 0;
  Decoder = ApeLibrary().c_APEDecompress_CreateW(widePath.c_str(), &error);
  if (!Decoder) {
    // A version the library does not decode is named, so that the user learns why.
    std::u16string refusal = UndecodedApeVersionMessage(in, headerStart);
    if (refusal.empty()) {
      const int64_t end = HasApeTag ? ApeRange.Start : in.Size;
      refusal = ReasonForRefusal(in, headerStart, end, HasApeTag || HasID3v2, Audio_FileKind::Ape, MinimumHeaderBytes);
    }
    return Refuse(std::move(refusal));
  }
  if (!ReadInformation()) return Refuse(DamagedHeadersRefusal(Audio_FileKind::Ape));
  Opened = true;
  IsOpen = true;
  return true;
}

bool APE_Reader::ReadInformation() {
  FileVersion = Info(Decoder, InfoFileVersion);
  CompressionLevel = Info(Decoder, InfoCompressionLevel);
  SampleRate = Info(Decoder, InfoSampleRate);
  BitsPerSample = Info(Decoder, InfoBitsPerSample);
  BytesPerSample = Info(Decoder, InfoBytesPerSample);
  Channels = Info(Decoder, InfoChannels);
  TotalBlocks = Info(Decoder, InfoTotalBlocks);
  AverageBitRate = Info(Decoder, InfoAverageBitrate);
  if (SampleRate <= 0 || Channels <= 0 || BytesPerSample <= 0 || TotalBlocks < 0) return false;
  // Nothing below divides by a rate of zero or cuts blocks larger than the buffer.
  const int64_t align = static_cast<int64_t>(BytesPerSample) * Channels;
  // 16-bit stereo gives 2 * 2 = 4 bytes per block. The product is 64-bit, so large values cannot
  // overflow, and once it fits the buffer, whose size came from an int, the narrowing below loses
  // nothing.
  if (align > static_cast<int64_t>(DecodeBuffer.size())) return false;
  BlockAlign = static_cast<int>(align);
  // 441000 blocks at 44100 Hz give 10000 ms; the product is computed in double, beyond int range.
  Duration = static_cast<double>(TotalBlocks) * 1000.0 / SampleRate;
  return true;
}

void APE_Reader::Reset() {
  HasApeTag = false;
  ApeTags.Clear();
  ApeRange = TagRange();
  HasID3v2 = false;
  ID3v2Tags.Clear();
  ID3v2Range = TagRange();
  ID3v2Unread.clear();
  ID3v2Further.clear();
  Decoder = nullptr;
  Opened = Verified = Md5Error = false;
  FileVersion = CompressionLevel = SampleRate = BitsPerSample = BytesPerSample = Channels = TotalBlocks = 0;
  AverageBitRate = BlockAlign = 0;
  Duration = 0.0;
}

// The decoder must go before Reset, which only forgets the handle. Once the library is unloaded
// its function pointers are null, so the handle is then dropped without a call.
void APE_Reader::Close() {
  if (Decoder && IsApeLibraryLoaded()) ApeLibrary().c_APEDecompress_Destroy(Decoder);
  Reset();
  Audio_Reader::Close();
}

Audio_StreamParameters APE_Reader::GetStreamParameters() const {
  if (!Opened) return {};
  Audio_StreamParameters p;
  p.Format = FormatCode;
  p.SampleRate = static_cast<uint32_t>(SampleRate);
  p.Channels = static_cast<uint32_t>(Channels);
  p.BitsPerSample = static_cast<uint32_t>(BitsPerSample);
  return p;
}

void APE_Reader::ResetProgress() {
  ProgressTicks = 0;
  if (OnProgress && Opened) OnProgress(0, TotalBlocks);
}

void APE_Reader::ReportProgress(bool final) {
  if (!OnProgress || !Opened) return;
  const int64_t position =
      final || !Decoder || !IsApeLibraryLoaded() ? TotalBlocks : Info(Decoder, InfoCurrentBlock);
  OnProgress(position, TotalBlocks);
}

// A completed verification is not repeated until the file is reopened; later calls answer from
// Md5Error. So does a quick call, which returns false for an open file not yet verified.
bool APE_Reader::Scan(bool quick) {
  if (IsApeLibraryLoaded() && Decoder && !Verified && !quick) {
    ResetProgress();
    const std::wstring widePath = ToApeWidePath(LibraryPath());
    int result = 0;
    {
      std::lock_guard<std::mutex> guard(VerifyLock);
      VerifyingReader = this;
      // Presetting the flag catches a stop requested before the verification began or while
      // waiting for the lock.
      VerifyKill = ReadStopRequested() ? 1 : 0;
      result = ApeLibrary().VerifyFileW(widePath.c_str(), nullptr, &RouteVerifyProgress, &VerifyKill, 0);
      // Cleared before the lock is released, so the route never keeps pointing to a reader that
      // may be destroyed.
      VerifyingReader = nullptr;
    }
    // Verified stays false after a stop, so the next full Scan starts over. The same result
    // without the flag set counts as a failure.
    if (result == VerifyStopped && VerifyKill) return !Opened;
    // Any other nonzero result sets this, not only a checksum mismatch.
    Md5Error = result != 0;
    Verified = true;
    StepProgress(true);
  }
  return !Opened || Md5Error;
}

bool APE_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  const bool damaged = Scan(!checkErrors);
  if (out && Opened) APE_Report::Print(*this, *out, checkErrors);
  return damaged;
}

// Only the exact values match: 2500 gives "(unknown)".
const char16_t* APE_Reader::LevelName(int level) {
  switch (level) {
    case 1000: return u"Fast";
    case 2000: return u"Normal";
    case 3000: return u"High";
    case 4000: return u"Extra high";
    case 5000: return u"Insane";
    default: return u"(unknown)";
  }
}
