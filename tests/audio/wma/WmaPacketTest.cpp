// Where a packet's send time and duration stand, how its times are moved, and the frames its
// superframes give.
#include <gtest/gtest.h>

#include <optional>

#include "audio/wma/WMA_Packet.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::HexBytes;

struct HeadCase {
  const char* what;
  const char* hex;
  // Byte offset of the send time, which moves with the fields before it. In the first case 3
  // error-correction bytes, 2 flag bytes, a 2-byte packet length and a 1-byte padding length put
  // it at 8. The double-word case gives 3 + 2 + 4 + 4 = 13.
  std::optional<size_t> sendAt;  // nothing: refused
  uint32_t send;
  uint16_t duration;
};

TEST(WmaPacket, HeadFieldsStandWhereTheirLengthTypesSay) {
  const HeadCase cases[] = {
      {"two error-correction bytes, a word packet length, a byte padding length, no sequence",
       "82 00 00 | 48 5D | 00 01 | 07 | 10 27 00 00 | 2E 00 | 00 00", 8, 10000, 46},
      {"no error-correction byte: parsed from byte 0", "08 5D | 00 | 5C 00 00 00 | 2F 00", 3, 92, 47},
      {"double-word sequence and padding", "82 00 00 | 1E 5D | 01 00 00 00 | 02 00 00 00 | 01 00 00 00 | 09 00",
       13, 1, 9},
      {"error-correction data of 15 bytes",
       "8F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 00 5D | 05 00 00 00 | 06 00", 18, 5, 6},
      {"the duration would pass the packet's end", "82 00 00 | 08 5D | 00 | 5C 00 00 00 | 2F", std::nullopt, 0, 0},
      {"the error-correction data fills the packet", "8F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       std::nullopt, 0, 0},
      {"a packet length field cut off", "82 00 00 | 60 5D | 00 00", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = HexBytes(c.hex);
    const auto head = ParsePacketHead(bytes.data(), bytes.size());
    // Fatal on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(head.has_value(), c.sendAt.has_value());
    if (!head) continue;
    EXPECT_EQ(head->SendTimeAt, *c.sendAt);
    EXPECT_EQ(head->SendTime, c.send);
    EXPECT_EQ(head->Duration, c.duration);
  }
}

struct ShiftCase {
  const char* what;
  const char* before;
  // Milliseconds taken off each time, so a negative value moves times later: a shift of -50 turns
  // 100 into 150.
  int64_t shift;
  const char* after;
  // The expected return value. False does not mean an untouched packet: the send time, and any
  // payload time met before the fault, are still moved.
  bool parsed;
};

// In the first case 1000 is taken from the send time 1000 (E8 03) and from the first payload's
// time 4132 (24 10), leaving 0 and 3132 (3C 0C). A time smaller than the shift stops at 0 instead
// of wrapping round to a huge unsigned value.
TEST(WmaPacket, ShiftMovesTheSendTimeAndEveryPresentationTime) {
  const ShiftCase cases[] = {
      {"two payloads with replicated data",
       "82 00 00 | 09 5D | 00 | E8 03 00 00 | 2E 00 | 82"
       " 81 01 00 00 00 00 08 73 01 00 00 24 10 00 00 | 02 00 AA BB"
       " 81 02 00 00 00 00 08 73 01 00 00 52 10 00 00 | 01 00 CC",
       1000,
       "82 00 00 | 09 5D | 00 | 00 00 00 00 | 2E 00 | 82"
       " 81 01 00 00 00 00 08 73 01 00 00 3C 0C 00 00 | 02 00 AA BB"
       " 81 02 00 00 00 00 08 73 01 00 00 6A 0C 00 00 | 01 00 CC",
       true},
      {"a single payload", "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 00 00 00 00 08 10 00 00 00 C8 00 00 00 | EE",
       -50, "08 5D | 00 | 96 00 00 00 | 10 00 | 81 05 00 00 00 00 08 10 00 00 00 FA 00 00 00 | EE", true},
      {"a compressed payload: the offset field is the time",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 C8 00 00 00 01 0A | 03 AA BB CC", 100,
       "08 5D | 00 | 00 00 00 00 | 10 00 | 81 05 64 00 00 00 01 0A | 03 AA BB CC", true},
      {"times never go below zero", "08 5D | 00 | 0A 00 00 00 | 10 00 | 81 05 00 00 00 00 08 10 00 00 00 14 00 00 00",
       50, "08 5D | 00 | 00 00 00 00 | 10 00 | 81 05 00 00 00 00 08 10 00 00 00 00 00 00 00", true},
      {"a payload length past the end: the send time moved, the rest kept",
       "09 5D | 00 | 64 00 00 00 | 10 00 | 81 | 81 01 00 00 00 00 08 10 00 00 00 C8 00 00 00 | FF 00", 100,
       "09 5D | 00 | 00 00 00 00 | 10 00 | 81 | 81 01 00 00 00 00 08 10 00 00 00 64 00 00 00 | FF 00", false},
      {"padding is not read as payloads", "08 5D | 05 | 64 00 00 00 | 10 00 | 81 05 00 00 00 00 08 | 00 00 00 00 00",
       100, "08 5D | 05 | 00 00 00 00 | 10 00 | 81 05 00 00 00 00 08 | 00 00 00 00 00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Not const, since the times are rewritten in place.
    auto bytes = HexBytes(c.before);
    EXPECT_EQ(ShiftPacketTimes(bytes.data(), bytes.size(), c.shift), c.parsed);
    // Comparing the whole buffer also proves that no byte outside the time fields changed.
    EXPECT_EQ(bytes, HexBytes(c.after));
  }
}

struct TimesCase {
  const char* what;
  const char* hex;
  // Whether the packet's head could be read. Faults among the payloads leave this true and show in
  // sound instead.
  bool parsed;
  // Nothing when no payload carries a time, which differs from a time of 0.
  std::optional<uint32_t> presentation;
  // False when a payload belongs to another stream or runs past the packet's end; a presentation
  // time may still be given.
  bool sound;
};

// An object that starts in the packet has offset 0 in its payload and wins over a fragment of an
// earlier object. In the first case the fragment says 100 and the starting object 200, so the
// answer is 200 although 100 is smaller. With only a fragment present, its time 100 is used.
TEST(WmaPacket, ThePacketsTimeIsItsEarliestStartingObjects) {
  const TimesCase cases[] = {
      {"a tail fragment, then an object that starts",
       "09 5D | 00 | 64 00 00 00 | 10 00 | 82"
       " 81 01 10 00 00 00 08 20 00 00 00 64 00 00 00 | 01 00 AA"
       " 81 02 00 00 00 00 08 20 00 00 00 C8 00 00 00 | 01 00 BB",
       true, 200, true},
      {"a middle fragment alone", "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 10 00 00 00 08 40 00 00 00 64 00 00 00 | EE",
       true, 100, true},
      {"a compressed payload: the offset field is the time",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 C8 00 00 00 01 0A | 03 AA BB CC", true, 200, true},
      {"no replicated data: no time", "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 00 00 00 00 00 | EE", true,
       std::nullopt, true},
      {"another stream's payload is damage",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 82 05 00 00 00 00 08 10 00 00 00 C8 00 00 00 | EE", true, 200, false},
      {"a payload length past the end is damage",
       "09 5D | 00 | 64 00 00 00 | 10 00 | 81 | 81 01 00 00 00 00 08 10 00 00 00 C8 00 00 00 | FF 00", true, 200,
       false},
      {"zeros: a payload of stream 0", "00 00 00 00 00 00 00 00 00 00", true, std::nullopt, false},
      {"a head cut off", "82 00 00 | 08 5D | 00 | 5C 00", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = HexBytes(c.hex);
    // The 1 is the audio stream's number. A payload's first byte holds the number in its low seven
    // bits, so 81 is stream 1 and 82 is stream 2.
    const auto times = ReadPacketTimes(bytes.data(), bytes.size(), 1);
    ASSERT_EQ(times.has_value(), c.parsed);
    if (!times) continue;
    EXPECT_EQ(times->Presentation, c.presentation);
    EXPECT_EQ(times->Sound, c.sound);
  }
}

// The frames a decoder gives for the superframes (here of 4 bytes) whose first byte lies in
// the packet: the low four bits of that byte, over the payloads of the audio stream.
TEST(WmaPacket, SuperframesBeginningInThePacketCountTheirFrames) {
  const WMA_FrameCoding coding{2048, 4};
  // In the first case 17 and 25 give 7 + 5 = 12 frames. In the second the payload begins at object
  // byte 2, so the bytes at object offsets 4 and 8 are its third and seventh. In the compressed
  // case each object has a size byte before it: 13 and 16 give 3 + 6 = 9.
  const struct {
    const char* what;
    const char* hex;
    int frames;
  } cases[] = {
      {"an object from its start: two superframes",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 00 00 00 00 08 08 00 00 00 64 00 00 00 | 17 AA AA AA 25 BB BB BB", 12},
      {"a fragment from byte 2 of its object: the superframes at 4 and 8",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 02 00 00 00 08 10 00 00 00 64 00 00 00 | AA AA 17 AA AA AA 25 AA", 12},
      {"another stream's payload", "08 5D | 00 | 64 00 00 00 | 10 00 | 82 05 00 00 00 00 08 08 00 00 00 64 00 00 00 | 17 AA",
       0},
      {"a compressed payload: whole objects after their sizes",
       "08 5D | 00 | 64 00 00 00 | 10 00 | 81 05 C8 00 00 00 01 0A | 04 13 AA AA AA 02 16 AA", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = HexBytes(c.hex);
    EXPECT_EQ(SuperframeFramesIn(bytes.data(), bytes.size(), 1, coding), c.frames);
  }
  // The coding flags of version 2 at byte 4 of the codec data: bit 2 keeps a bit reservoir.
  const auto reservoir = HexBytes("00 00 00 00 03 00 00 00 00 00");
  // 01 lacks the bit that 03 has set, so no coding comes back for it.
  const auto none = HexBytes("00 00 00 00 01 00 00 00 00 00");
  const auto kept = SuperframeCoding(0x161, 44100, 5945, reservoir.data(), reservoir.size());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->FrameSamples, 2048);
  EXPECT_EQ(kept->BlockAlign, 5945);
  // The frame length follows the sample rate: half the rate gives half the samples with the same
  // flags and block size.
  EXPECT_EQ(SuperframeCoding(0x161, 22050, 5945, reservoir.data(), reservoir.size())->FrameSamples, 1024);
  EXPECT_FALSE(SuperframeCoding(0x161, 44100, 5945, none.data(), none.size()).has_value());
  EXPECT_FALSE(SuperframeCoding(0x162, 44100, 5945, reservoir.data(), reservoir.size()).has_value());
  // Five bytes still include byte 4 but nothing after it, and that is too short to be accepted.
  EXPECT_FALSE(SuperframeCoding(0x161, 44100, 5945, reservoir.data(), 5).has_value());
}

}  // namespace
