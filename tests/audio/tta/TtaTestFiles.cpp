/*
 * Makes TTA streams and the PCM expected from them, so that our codec and ffmpeg's can be checked
 * against each other. EncodeWithOurs and DecodeWithOurs work on interleaved 32-bit values, which
 * AsFfmpegPcm turns into the bytes ffmpeg would write. FfmpegRawFormat and AsFfmpegPcm must keep
 * the same bit limits, or the comparison would mix sample widths. FfmpegEncodeAllCommand only
 * builds its command; the caller runs it.
 */
#include "tests/audio/tta/TtaTestFiles.h"

#include <gtest/gtest.h>

#include "audio/tta/TTA_Decoder.h"
#include "audio/tta/TTA_Encoder.h"
#include "baselib/files/CBinFile.h"
#include "tests/common/TestSupport.h"

namespace ttatest {

using testsupport::ShellQuote;
using testsupport::U16;

TTALib::TTAHeader PcmHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t samples) {
  TTALib::TTAHeader h;
  h.Format = TTALib::TTAHeader::FormatPcm;
  h.Channels = channels;
  h.BitsPerSample = bits;
  h.SampleRate = rate;
  h.DataLength = samples;
  return h;
}

Decoded DecodeWithOurs(const fs::path& file, int64_t offset) {
  Decoded d;
  auto in = CreateBinFileReader(FileIO_PosixBuffered, 131072);
  // The seek comes before the decoder is built on this reader, so a stream behind a leading tag
  // can be decoded. On failure the test is marked failed and the result has no values.
  if (!in->Open(U16(file.string()), false) || !in->Seek(offset, 0)) {
    ADD_FAILURE() << "cannot open " << file;
    return d;
  }
  TTALib::TTADecoder decoder(in.get());
  d.Header = decoder.Header();
  const size_t streams = static_cast<size_t>(decoder.Streams());
  // DecodeFrame points this at a frame and returns its sample count, and 0 ends the loop; 1000
  // samples of 2 streams append 2000 values.
  const int32_t* values = nullptr;
  while (const uint32_t n = decoder.DecodeFrame(values)) d.Values.insert(d.Values.end(), values, values + n * streams);
  d.DamagedFrames = decoder.DamagedFrames();
  in->Close();
  return d;
}

std::vector<uint8_t> EncodeWithOurs(const fs::path& out, const TTALib::TTAHeader& header,
                                    const std::vector<int32_t>& values) {
  auto file = CreateBinFileWriter(FileIO_PosixBuffered, 131072);
  EXPECT_TRUE(file->Open(U16(out.string()), false));
  {
    // The inner scope destroys the encoder before the file it writes to is closed.
    TTALib::TTAEncoder encoder(file.get(), header.Format, header.Channels, header.BitsPerSample, header.SampleRate,
                               header.DataLength);
    const size_t streams = static_cast<size_t>(encoder.Streams());
    // In uneven blocks, as a splitter hands them over.
    size_t at = 0;
    // Block sizes run 1000, 3001, 9004, 27013, 11039 and so on; the + 1 keeps them above zero, so
    // the loop always moves forward.
    for (size_t block = 1000; at < values.size() / streams; block = block * 3 % 70001 + 1) {
      const size_t n = std::min(block, values.size() / streams - at);
      encoder.CompressBlock(values.data() + at * streams, static_cast<uint32_t>(n));
      at += n;
    }
    encoder.Finish();
    EXPECT_TRUE(encoder.HeadFits());
  }
  // Closed before reading back, since bytes may still sit in the write buffer.
  EXPECT_TRUE(file->Close());
  return testsupport::ReadBytes(out);
}

std::string FfmpegRawFormat(int bits) { return bits <= 8 ? "u8" : bits <= 16 ? "s16le" : "s32le"; }

std::vector<uint8_t> AsFfmpegPcm(int bits, const std::vector<int32_t>& values) {
  std::vector<uint8_t> pcm;
  const int bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
  pcm.reserve(values.size() * static_cast<size_t>(bytes));
  for (int32_t v : values) {
    // 8-bit values move from signed to unsigned, -128 to 0 and 127 to 255. 24-bit values go to the
    // top of 32 bits, 1 becoming 0x100; the cast comes first so that no negative value is shifted.
    const uint32_t u = bits <= 8 ? static_cast<uint32_t>(v + 0x80) : bits <= 16 ? static_cast<uint32_t>(v)
                                                                                : static_cast<uint32_t>(v) << 8;
    // Lowest byte first, as the "le" formats require.
    for (int i = 0; i < bytes; ++i) pcm.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return pcm;
}

int BitsOf(const SourceSpec& spec) { return spec.SampleFormat == "u8" ? 8 : spec.SampleFormat == "s16" ? 16 : 24; }

namespace {

// The lavfi source of a spec's signal.
std::string Signal(const SourceSpec& spec) {
  // The fixed seed makes the noise repeatable.
  if (spec.Signal == "white") {
    return "anoisesrc=d=" + std::to_string(spec.Seconds) + ":c=white:a=1:seed=7:r=" + std::to_string(spec.Rate);
  }
  // One expression per channel, each its own tone over its own noise.
  std::string channels;
  // Channel 0 starts at 300 Hz and channel 1 at 370; the floor term adds 100 Hz every two seconds.
  // random(c) gives each channel its own generator state.
  for (int c = 0; c < spec.Channels; ++c) {
    const std::string f = std::to_string(300 + 70 * c);
    channels += (c ? "|" : "") + std::string("0.4*sin(2*PI*(") + f + "+100*floor(t/2))*t)+0.05*random(" +
                std::to_string(c) + ")";
  }
  return "aevalsrc=" + channels + ":s=" + std::to_string(spec.Rate) + ":d=" + std::to_string(spec.Seconds);
}

}  // namespace

std::string FfmpegEncodeAllCommand(const std::vector<SourceSpec>& specs, const std::vector<fs::path>& outs) {
  std::string inputs, outputs;
  for (size_t k = 0; k < specs.size() && k < outs.size(); ++k) {
    const SourceSpec& spec = specs[k];
    inputs += " -f lavfi -i " + ShellQuote(Signal(spec));
    // ffmpeg applies these options to the next output path, so they must stand before it.
    outputs += " -map " + std::to_string(k) + ":a -ac " + std::to_string(spec.Channels) +
               " -fflags +bitexact -c:a tta -sample_fmt " + spec.SampleFormat;
    // Marks the 32-bit samples as holding 24 bits, which is what BitsOf reports for s32.
    if (spec.SampleFormat == "s32") outputs += " -bits_per_raw_sample 24";
    outputs += " " + ShellQuote(outs[k].string());
  }
  return "ffmpeg -nostdin -hide_banner -v error -y" + inputs + outputs;
}

}  // namespace ttatest
