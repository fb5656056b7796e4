/*
 * Turns one frame's coded values back into PCM. Decode reads the CRC word and any flags, then
 * either fills in silence or takes runs of blocks through Values: DecodeValues fills it, Unfilter
 * and the predictor rework it in place, and Write stores the samples. Versions before 3.93 go
 * through DecodeOldFrame instead, which handles the whole frame at once. Models, filters and
 * predictor carry their state from one run to the next and are reset when a coded frame starts.
 * Finish settles the result at the end.
 */
#include "apecodec/ApeFrameDecoder.h"

#include <algorithm>

#include "apecodec/ApeCrc.h"
#include "apecodec/ApeLayout.h"
#include "apecodec/ApeRangeDecoder.h"

namespace apecodec {

namespace {

constexpr int FirstVersion = 3900;
constexpr int FirstInterleaved = 3930;  // values of both channels in turn, block by block
constexpr int FirstFullPredictor = 3950;
constexpr int LastVersion = 3990;
// A frame of 73728 blocks takes 18 runs. State carries over between runs, so this length sets the
// buffer size and how often the watch is called, not the samples.
constexpr int Run = 4096;  // blocks taken through every stage at a time

// The flags a frame may carry after its CRC.
constexpr uint32_t FrameMonoSilence = 1;
constexpr uint32_t FrameStereoSilence = 3;
constexpr uint32_t FramePseudoStereo = 4;
constexpr uint32_t FlagsFollow = 0x80000000u;

}  // namespace

bool ApeFrameDecoder::Decodes(int version, int level) {
  // Insane came with 3.93.
  return version >= FirstVersion && version <= LastVersion && (version >= FirstInterleaved || level < 5000);
}

ApeFrameDecoder::ApeFrameDecoder(int version, int level, int bitsPerSample, int channels)
    : Version(version), BytesPerSample(bitsPerSample / 8), Channels(channels), OldPredictor(level) {
  // Filters and Values have two slots, so channels must be 1 or 2.
  for (int c = 0; c < channels; ++c) {
    for (const ApeFilterStage& stage : ApeLevelFilters(level))
      Filters[c].push_back(std::make_unique<ApeNeuralFilter>(stage.Order, stage.FractionBits, version < 3980));
    Values[c].resize(Run);
  }
}

int ApeFrameDecoder::DecodeValues(ApeRangeDecoder& coder, const ApeStreamReader& in, int count, bool stereo) {
  // The first channel's values are the side difference (or the mono samples), coded first.
  int32_t* first = Values[0].data();
  int32_t* second = stereo ? Values[1].data() : nullptr;
  ApeValueModel& a = Models[0];
  ApeValueModel& b = Models[1];
  // A block whose values took a byte from past the end may be wrong; the ones before are not.
  int sound = count;
  if (Version >= 3990) {
    for (int i = 0; i < count; ++i) {
      first[i] = ApeDecodeValue3990(coder, a);
      if (second) second[i] = ApeDecodeValue3990(coder, b);
      // Only the first block to pass the end is recorded: if that is block 100 of 4096, sound
      // becomes 100, and blocks 0 to 99 count as good.
      if (sound == count && in.PastEnd()) sound = i;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      first[i] = ApeDecodeValue3900(coder, a, Version);
      if (second) second[i] = ApeDecodeValue3900(coder, b, Version);
      if (sound == count && in.PastEnd()) sound = i;
    }
  }
  return sound;
}

void ApeFrameDecoder::DecodeOldFrame(ApeRangeDecoder& coder, int blocks, bool stereo) {
  // The whole frame has to fit here, not just one run. The buffers never shrink, so later frames
  // reuse them.
  for (int c = 0; c < (stereo ? 2 : 1); ++c) Values[c].resize(std::max<size_t>(Values[c].size(), blocks));
  for (int i = 0; i < blocks; ++i) Values[0][i] = ApeDecodeValue3900(coder, Models[0], Version);
  if (stereo) {
    // The second channel's values are coded after all of the first's, with the coder started
    // afresh between them. The predictor has to wait until both are read.
    coder.Restart();
    for (int i = 0; i < blocks; ++i) Values[1][i] = ApeDecodeValue3900(coder, Models[1], Version);
    OldPredictor.DecodeStereo(Values[0].data(), Values[1].data(), blocks);
  } else {
    OldPredictor.DecodeMono(Values[0].data(), blocks);
  }
}

// Each filter works through the whole run before the next one takes its output. The order undoes
// the encoder's, so it must not change.
void ApeFrameDecoder::Unfilter(int channel, int count) {
  for (auto& filter : Filters[channel]) filter->Decompress(Values[channel].data(), count);
}

void ApeFrameDecoder::Write(uint8_t* pcm, int count, bool stereo) const {
  const int32_t* first = Values[0].data();
  const int32_t* second = Values[1].data();
  const auto put = [this](uint8_t*& out, int32_t sample) {
    const auto v = static_cast<uint32_t>(sample);
    switch (BytesPerSample) {
      // 8-bit samples are stored unsigned: -128 becomes 0 and 127 becomes 255.
      case 1: *out++ = static_cast<uint8_t>(v + 128); break;
      case 2:
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
        break;
      default:
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v >> 16);
        break;
    }
  };
  uint8_t* out = pcm;
  for (int i = 0; i < count; ++i) {
    if (Channels == 1) {
      put(out, first[i]);
    } else if (!stereo) {
      // A frame coded as one channel carries the same samples in both.
      put(out, first[i]);
      put(out, first[i]);
    } else {
      // Undoes the encoder's mid = left + side / 2, with the same rounding toward zero. For left
      // 10 and right 7, side is -3 and mid is 9; here 9 - (-1) gives 10, and 10 + (-3) gives 7.
      // Unsigned arithmetic lets damaged values wrap instead of overflowing.
      const auto left = static_cast<int32_t>(static_cast<uint32_t>(second[i]) - static_cast<uint32_t>(first[i] / 2));
      put(out, left);
      put(out, static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(first[i])));
    }
  }
}

ApeFrameResult ApeFrameDecoder::Decode(ApeStreamReader& in, int blocks, uint8_t* pcm, const ApeFrameWatch& watch) {
  const size_t align = static_cast<size_t>(BytesPerSample * Channels);
  uint32_t crc = in.Word();
  uint32_t flags = 0;
  // The stored CRC has only 31 bits, which leaves the top bit free to say that a flags word comes
  // next.
  if (crc & FlagsFollow) {
    crc &= ~FlagsFollow;
    flags = in.Word();
  }
  // A stereo frame is silent only when both low bits are set; a value of 1 alone still means coded
  // data.
  const bool silent =
      Channels == 1 ? (flags & FrameMonoSilence) != 0 : (flags & FrameStereoSilence) == FrameStereoSilence;
  const bool stereo = Channels == 2 && !(flags & FramePseudoStereo);

  ApeRangeDecoder coder(in);
  bool failed = false;
  // Stays 0 for silent frames and for versions before 3.93, which have no run-by-run count.
  BeforeEnd = 0;
  if (silent) {
    // 8-bit samples are stored unsigned: silence is 128.
    std::fill(pcm, pcm + static_cast<size_t>(blocks) * align, BytesPerSample == 1 ? 128 : 0);
  } else {
    coder.Start();
    Models[0] = Models[1] = ApeValueModel();
    if (Version < FirstInterleaved) {
      OldPredictor.Reset();
      DecodeOldFrame(coder, blocks, stereo);
      Write(pcm, blocks, stereo);
      // The old path calls the watch just once, with the whole frame already written.
      if (watch && watch(blocks)) return ApeFrameResult::Stopped;
      return Finish(in, coder.Failed(), blocks, pcm, crc);
    }
    Predictor.Reset();
    for (int c = 0; c < Channels; ++c)
      for (auto& filter : Filters[c]) filter->Reset();
    bool ended = false;  // the stream went past its end
    for (int done = 0; done < blocks && !in.Overrun();) {
      const int count = std::min(Run, blocks - done);
      // The filters and the predictor look only backwards: the blocks before the end stay
      // exact whatever follows them.
      const int sound = DecodeValues(coder, in, count, stereo);
      // Frozen once the stream has ended, because later runs build on bad values. If the second
      // run has 100 sound blocks, this stays at 4096 + 100 = 4196.
      if (!ended) BeforeEnd = done + sound;
      ended = ended || sound < count;
      Unfilter(0, count);
      if (stereo) {
        // The stereo predictor needs both channels of a block, so both must be unfiltered first.
        Unfilter(1, count);
        if (Version >= FirstFullPredictor) Predictor.DecodeStereo(Values[0].data(), Values[1].data(), count);
        else Predictor.DecodeStereo3930(Values[0].data(), Values[1].data(), count);
      } else if (Version >= FirstFullPredictor) {
        Predictor.DecodeMono(Values[0].data(), count);
      } else {
        Predictor.DecodeMono3930(Values[0].data(), count);
      }
      Write(pcm + static_cast<size_t>(done) * align, count, stereo);
      done += count;
      if (watch && watch(done)) return ApeFrameResult::Stopped;
    }
    failed = coder.Failed();
  }
  return Finish(in, failed, blocks, pcm, crc);
}

ApeFrameResult ApeFrameDecoder::Finish(const ApeStreamReader& in, bool failed, int blocks, const uint8_t* pcm,
                                       uint32_t crc) const {
  // Running out of data is reported first, since it would usually make the coder or the CRC fail
  // too, and the caller needs Truncated to make use of BlocksBeforeEnd.
  if (in.Overrun()) return ApeFrameResult::Truncated;
  if (failed) return ApeFrameResult::Damaged;
  const size_t bytes = static_cast<size_t>(blocks) * static_cast<size_t>(BytesPerSample * Channels);
  // The CRC covers the finished PCM, silent frames included, and loses its lowest bit to match the
  // stored 31 bits.
  return (ApeCrc32(pcm, bytes) >> 1) == crc ? ApeFrameResult::Sound : ApeFrameResult::Damaged;
}

}  // namespace apecodec
