/*
 * Encodes samples into a new WavPack file set up like the open source file. OpenOutput comes
 * first, then Pack for each chunk, then FinishOutput, or DropOutput to give up. Each chunk goes
 * two ways: as PCM bytes into the MD5, and as samples into the encoder, whose blocks reach the
 * file through Sink. Both endings go through ResetOutput, which leaves the writer ready for the
 * next output.
 */
#include "audio/wv/WV_Writer.h"

#include <cstring>

WV_Writer::WV_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      WV_Reader(readMode, readBufferSize) {}

WV_Writer::~WV_Writer() { DropOutput(); }

WavpackConfig WV_Writer::SourceConfig() const {
  WavpackConfig config{};
  config.bytes_per_sample = BytesPerSample;
  config.bits_per_sample = BitsPerSample;
  config.num_channels = Channels;
  config.channel_mask = ChannelMask;
  config.sample_rate = static_cast<int32_t>(SampleRate);
  // A float normalisation exponent is what makes the library store float samples.
  config.float_norm_exp = FloatData ? FloatNormExp : 0;
  config.flags = CONFIG_MD5_CHECKSUM;
  if (!Lossless) {
    config.flags |= CONFIG_HYBRID_FLAG | CONFIG_BITRATE_KBPS;
    // With CONFIG_BITRATE_KBPS the library takes kilobits per second, so 320000 bits per second
    // becomes 320.
    config.bitrate = static_cast<float>(AverageBitrate / 1000.0);
    if (NoiseShaping) config.flags |= CONFIG_DYNAMIC_SHAPING;
  }
  if (Extra) {
    config.flags |= CONFIG_EXTRA_MODE;
    // Extra mode with an unknown level (0) falls back to level 1.
    config.xmode = ExtraLevel > 0 ? ExtraLevel : 1;
  }
  if (Quality == 0) config.flags |= CONFIG_FAST_FLAG;
  // Very high quality needs both flags, so Quality 3 passes this test and the next.
  if (Quality >= 2) config.flags |= CONFIG_HIGH_FLAG;
  if (Quality == 3) config.flags |= CONFIG_VERY_HIGH_FLAG;
  // A self-extracting source gives a plain file: the library makes no executables.
  return config;
}

bool WV_Writer::OpenOutput(const std::u16string& path, const ANY_Tags* tags) {
  DropOutput();
  CBinFileWriter* out = Output();
  // InfoRead is required because the whole configuration is taken from the source's stream
  // information.
  if (!InfoRead || !out || !out->Open(path, false)) return false;
  Sink.File = out;
  Encoder.reset(WavpackOpenFileOutput(WV_WriteBlock, &Sink, nullptr));
  if (!Encoder) return false;
  Config = SourceConfig();
  // The sample count is not known in advance; FinishOutput fills it in.
  if (!WavpackSetConfiguration64(Encoder.get(), &Config, -1, nullptr) || !WavpackPackInit(Encoder.get())) {
    DropOutput();
    return false;
  }
  MD5.Restart();
  OutputLayout = WV_ByteLayout{};
  OutputLayout.BytesPerSample = BytesPerSample;
  OutputChannels = Channels;
  FrameBytes = Channels * BytesPerSample;
  // Room for one full chunk: 2 channels of 2 bytes and 16384 samples per channel need 65536 bytes.
  // Pack refuses a larger n, which would overrun this buffer.
  ByteBuffer.resize(static_cast<size_t>(FrameBytes) * ChunkSamples);
  if (tags && tags->WriteApe) OutputTags.FromAny(tags);
  return true;
}

bool WV_Writer::Pack(uint32_t n) { return !SampleBuffer.empty() && Pack(SampleBuffer.data(), n); }

bool WV_Writer::Pack(int32_t* samples, uint32_t n) {
  // The channel count is compared with the one at opening, since the reader's fields could have
  // changed while the encoder and FrameBytes still follow the old one.
  if (!Encoder || !samples || n > ChunkSamples || Channels != OutputChannels) return false;
  const size_t count = static_cast<size_t>(n) * OutputChannels;
  PackToBytes(OutputLayout, samples, count, ByteBuffer.data());
  MD5.Update(ByteBuffer.data(), static_cast<size_t>(n) * FrameBytes);
  PackedSamples += n;
  // Sink.Failed is tested as well, so a failed write from an earlier block also stops the packing.
  return WavpackPackSamples(Encoder.get(), samples, n) != 0 && !Sink.Failed;
}

bool WV_Writer::FinishOutput() {
  CBinFileWriter* out = Output();
  if (!Encoder || !out || !out->IsOpen || PackedSamples == 0) {
    DropOutput();
    return false;
  }
  uint8_t digest[16];
  MD5.Finish(digest);
  // The MD5 must be handed over before the final flush, which writes it out with the last
  // metadata.
  bool ok = WavpackStoreMD5Sum(Encoder.get(), digest) != 0;
  // The flush runs even if storing the MD5 failed. FirstBlock is tested after it because a short
  // track may give its first block only now.
  ok = WavpackFlushSamples(Encoder.get()) != 0 && ok && !Sink.Failed && !Sink.FirstBlock.empty();
  if (ok) {
    // The first block states the track's sample count, as a file encoded in one go does.
    WavpackUpdateNumSamples(Encoder.get(), Sink.FirstBlock.data());
    const int size = static_cast<int>(Sink.FirstBlock.size());
    // The updated block has its old size, so it replaces exactly the same bytes at the start. The
    // seek to the end then puts the APE tag after the audio.
    ok = out->Seek(0, 0) && out->Write(Sink.FirstBlock.data(), size) == size && out->Seek(0, 2);
  }
  if (ok && !OutputTags.IsEmpty()) ok = OutputTags.WritePrepared(out, nullptr);
  ResetOutput();
  return ok;
}

void WV_Writer::DropOutput() { ResetOutput(); }

void WV_Writer::ResetOutput() {
  // The encoder holds a pointer to Sink, so it is closed before Sink is cleared.
  Encoder.reset();
  Sink = WV_BlockSink{};
  Config = WavpackConfig{};
  MD5.Restart();
  ByteBuffer.clear();
  OutputChannels = FrameBytes = 0;
  PackedSamples = 0;
  OutputTags.Clear();
}
