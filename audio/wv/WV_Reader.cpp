/*
 * Opens a WavPack file through the WavPack library, copies its stream facts into fields and gives
 * out decoded samples a chunk at a time. Open finds the APE tag, builds the library context over
 * the Adapter and lets ReadStreamInfo size the sample buffer, which Unpack then fills. Verify
 * decodes the whole stream through the same context and buffer, so it overwrites the samples of
 * the last Unpack and puts the read position back afterwards.
 */
#include "audio/wv/WV_Reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/Audio_Refusal.h"
#include "platform/FilePaths.h"

namespace {

// A lossy file's correction file: the same name with ".wvc".
bool CorrectionFileBeside(const std::u16string& path) {
  std::filesystem::path correction = ToFsPath(path);
  correction.replace_extension(".wvc");
  std::error_code ec;
  // With the error code overload a failed lookup counts as no correction file instead of throwing.
  return std::filesystem::is_regular_file(correction, ec);
}

}  // namespace

WV_Reader::WV_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 15;
}

// The qualified name pins the call to this class's Close, as virtual dispatch reaches no further
// down during destruction.
WV_Reader::~WV_Reader() { WV_Reader::Close(); }

void WV_Reader::Reset() {
  // The context goes first because it was opened over the Adapter, which the next line clears.
  Context.reset();
  Adapter = {};
  HasApeTag = false;
  ApeTags.Clear();
  ApeRange = {};
  std::memset(ComputedMD5, 0, sizeof ComputedMD5);
  Verified = MD5Mismatch = false;
  std::memset(ErrorText, 0, sizeof ErrorText);
  Mode = QualifyMode = Version = 0;
  Quality = 1;
  Lossless = Extra = FloatData = SelfExtracting = NoiseShaping = CorrectionBeside = false;
  ExtraLevel = FloatNormExp = 0;
  NumErrors = 0;
  NumSamples = 0;
  SampleRate = 0;
  BitsPerSample = BytesPerSample = Channels = ChannelMask = 0;
  Duration = Ratio = AverageBitrate = 0.0;
  HasMD5 = false;
  std::memset(StoredMD5, 0, sizeof StoredMD5);
  InfoRead = false;
  SamplesDecoded = 0;
  DecodeErrors = 0;
  ChunkSamples = 0;
}

void WV_Reader::Close() {
  // Runs before the base class closes the file, since the context reads through it.
  Reset();
  Audio_Reader::Close();
}

bool WV_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  // The tag is looked for before the stream is opened, so that a refusal can tell where the audio
  // ends: at the tag's start, or at the file's end without one.
  if (in.Seek(0, 2)) HasApeTag = ApeTags.Read(&in, &ApeRange, TagDirection::Backward, TagSearchTries);
  // A block header is 32 bytes.
  const auto refuse = [this, &in] {
    const int64_t end = HasApeTag ? ApeRange.Start : in.Size;
    return Refuse(ReasonForRefusal(in, 0, end, HasApeTag, Audio_FileKind::WavPack, 32));
  };
  if (!in.Seek(0, 0)) return refuse();
  Adapter.File = &in;
  Adapter.Length = in.Size;
  // No correction file, no tags of the library's own, no DSD: plain PCM or float samples.
  Context.reset(WavpackOpenFileInputEx64(WV_StreamReaderTable(), &Adapter, nullptr, ErrorText, 0, 0));
  if (!Context) return refuse();
  ReadStreamInfo();
  const int bytes = BytesPerSample;
  // The library gives -1 for an unknown length, which is refused here. ChunkSamples is 0 when
  // there are no channels or the buffer is too small for one sample of each.
  if (Channels <= 0 || SampleRate == 0 || NumSamples < 0 || bytes < 1 || bytes > 4 || ChunkSamples == 0)
    return Refuse(DamagedHeadersRefusal(Audio_FileKind::WavPack));
  CorrectionBeside = !Lossless && (Mode & MODE_HYBRID) != 0 && CorrectionFileBeside(path);
  IsOpen = true;
  return true;
}

void WV_Reader::ReadStreamInfo() {
  WavpackContext* c = Context.get();
  Mode = WavpackGetMode(c);
  QualifyMode = WavpackGetQualifyMode(c);
  Version = WavpackGetVersion(c);
  NumSamples = WavpackGetNumSamples64(c);
  NumErrors = static_cast<uint32_t>(WavpackGetNumErrors(c));
  SampleRate = WavpackGetSampleRate(c);
  BitsPerSample = WavpackGetBitsPerSample(c);
  BytesPerSample = WavpackGetBytesPerSample(c);
  Channels = WavpackGetNumChannels(c);
  HasMD5 = WavpackGetMD5Sum(c, StoredMD5) != 0;
  Ratio = WavpackGetRatio(c);
  AverageBitrate = WavpackGetAverageBitrate(c, 0);
  ChannelMask = WavpackGetChannelMask(c);
  FloatNormExp = WavpackGetFloatNormExp(c);

  Lossless = (Mode & MODE_LOSSLESS) != 0;
  Extra = (Mode & MODE_EXTRA) != 0;
  // The extra level sits in bits 12 to 14 of the mode, so 0x3000 gives 3.
  ExtraLevel = (Mode & MODE_XMODE) >> 12;
  FloatData = (Mode & MODE_FLOAT) != 0;
  SelfExtracting = (Mode & MODE_SFX) != 0;
  NoiseShaping = (Mode & MODE_DNS) != 0;
  // Fast wins over the other flags, and very high is tested before high, so a mode with both of
  // those set gives 3.
  if ((Mode & MODE_FAST) != 0)
    Quality = 0;
  else if ((Mode & MODE_VERY_HIGH) != 0)
    Quality = 3;
  else if ((Mode & MODE_HIGH) != 0)
    Quality = 2;
  else
    Quality = 1;

  if (SampleBufferSize <= 0) SampleBufferSize = DefaultSampleBufferSize;
  // The library unpacks each sample into 32 bits whatever its stored width, hence 4 bytes per
  // channel: a buffer of 65536 bytes holds 8192 stereo samples.
  ChunkSamples = Channels > 0 ? static_cast<uint32_t>(SampleBufferSize / (Channels * 4)) : 0;
  if (ChunkSamples > 0) SampleBuffer.resize(static_cast<size_t>(ChunkSamples) * Channels);
  // In milliseconds: 441000 samples at 44100 Hz give 10000.
  Duration = SampleRate != 0 && NumSamples > 0 ? static_cast<double>(NumSamples) * 1000.0 / SampleRate : 0.0;
  InfoRead = true;
}

WV_ByteLayout WV_Reader::ByteLayout() const {
  WV_ByteLayout layout;
  layout.BytesPerSample = BytesPerSample;
  layout.BigEndian = (QualifyMode & QMODE_BIG_ENDIAN) != 0;
  layout.SignedBytes = (QualifyMode & QMODE_SIGNED_BYTES) != 0;
  layout.UnsignedWords = (QualifyMode & QMODE_UNSIGNED_WORDS) != 0;
  return layout;
}

Audio_StreamParameters WV_Reader::GetStreamParameters() const {
  Audio_StreamParameters parameters;
  // These are wave format tags: 3 is IEEE float, 1 is integer PCM.
  parameters.Format = FloatData ? 3 : 1;
  parameters.SampleRate = SampleRate;
  parameters.Channels = static_cast<uint32_t>(Channels);
  parameters.BitsPerSample = static_cast<uint32_t>(BitsPerSample);
  parameters.Details = {static_cast<uint8_t>(BytesPerSample)};
  return parameters;
}

// Counts are per channel. A request above ChunkSamples is cut down to what SampleBuffer holds, so
// callers must go by the returned count; 0 means the end or nothing open.
uint32_t WV_Reader::Unpack(uint32_t n) {
  if (!Context || SampleBuffer.empty()) return 0;
  return WavpackUnpackSamples(Context.get(), SampleBuffer.data(), std::min(n, ChunkSamples));
}

bool WV_Reader::SeekSample(int64_t index) { return Context && WavpackSeekSample64(Context.get(), index) != 0; }

int64_t WV_Reader::Tell() const { return Context ? WavpackGetSampleIndex64(Context.get()) : -1; }

// A quick scan only repeats what an earlier full one found. After a stopped verification Verified
// is still false, so the result is false and the next full scan starts again.
bool WV_Reader::Scan(bool quick) {
  if (!Context) return true;
  if (!quick && !Verified) Verify();
  return Verified && IsDamaged();
}

void WV_Reader::Verify() {
  ResetProgress();
  // Kept so that a scan in the middle of reading can return to the same sample; -1 would mean that
  // there is no position to restore.
  const int64_t saved = Tell();
  WV_Md5 md5;
  std::vector<uint8_t> bytes(SampleBuffer.size() * static_cast<size_t>(BytesPerSample));
  const WV_ByteLayout layout = ByteLayout();
  SamplesDecoded = 0;
  if (saved == 0 || SeekSample(0)) {
    // The library's count runs on for as long as the context lives, so the difference gives this
    // pass's errors alone.
    const uint32_t errorsBefore = static_cast<uint32_t>(WavpackGetNumErrors(Context.get()));
    for (uint32_t n; (n = Unpack(ChunkSamples)) > 0;) {
      const size_t count = static_cast<size_t>(n) * Channels;
      // The MD5 covers the source's own byte layout, so the 32-bit samples are packed back first:
      // 8192 stereo samples of 2 bytes make 32768 bytes.
      PackToBytes(layout, SampleBuffer.data(), count, bytes.data());
      md5.Update(bytes.data(), count * static_cast<size_t>(BytesPerSample));
      SamplesDecoded += n;
      StepProgress(false);
      // Decoding a long file takes long: a stop request ends it, and nothing is verified.
      if (ReadStopRequested()) {
        // Leaves before the MD5 is finished and before Verified is set, but still restores the
        // position.
        if (saved >= 0 && saved != Tell()) SeekSample(saved);
        return;
      }
    }
    DecodeErrors = static_cast<uint32_t>(WavpackGetNumErrors(Context.get())) - errorsBefore;
    NumErrors = static_cast<uint32_t>(WavpackGetNumErrors(Context.get()));
  }
  md5.Finish(ComputedMD5);
  // A lossy file stores the MD5 of the audio before encoding, which decoding never gives.
  MD5Mismatch = HasMD5 && Lossless && std::memcmp(ComputedMD5, StoredMD5, 16) != 0;
  if (saved >= 0 && saved != Tell()) SeekSample(saved);
  StepProgress(true);
  Verified = true;
}
