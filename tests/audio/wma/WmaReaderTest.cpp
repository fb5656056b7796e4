// The WMA reader on hand-made files: what it keeps of the header, how it times packets,
// and every damaged header refused.
#include <gtest/gtest.h>

#include <functional>

#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// Writes the bytes under one fixed name, so each case needs a directory of its own. The reader
// comes back already scanned if it opened; if the file was refused it still comes back, with
// IsOpen false.
std::unique_ptr<WMA_Reader> OpenBytes(const testsupport::TempDir& dir, const std::vector<uint8_t>& bytes) {
  const auto path = dir / "in.wma";
  testsupport::WriteBytes(path, bytes);
  return OpenWma(path);
}

TEST(WmaReader, PacketsLastUntilTheNextIsSent) {
  struct Case {
    const char* what;
    uint32_t step;
    uint16_t field;
    // Each packet lasts until the next send time, and the last one adds its own field. Half-packet
    // fields give 99 * 186 + 93 = 18507; with a step of 0 the first 99 packets add nothing and
    // only the last 40 ms remain.
    double expectedMs;
  };
  const Case cases[] = {
      {"stated durations of whole packets", 186, 186, 18600},
      // ffmpeg states only the payloads' time: the send times decide, the last packet its own field.
      {"stated durations of half a packet", 186, 93, 99 * 186 + 93},
      {"one send time for all: only the last packet's field counts", 0, 40, 40},
  };
  // Payloads without presentation times keep to the send times; with them, times that
  // follow the send times give the same.
  for (const bool presentationTimes : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (presentationTimes ? ", presentation times" : ""));
      testsupport::TempDir dir;
      SynthAsf o;
      o.Packets = 100;
      o.SendStep = c.step;
      o.DurationField = c.field;
      o.PresentationTimes = presentationTimes;
      auto reader = OpenBytes(dir, MakeAsf(o).Bytes);
      ASSERT_TRUE(reader->IsOpen);
      // False means that no damage was found.
      EXPECT_FALSE(reader->Scan(false));
      EXPECT_DOUBLE_EQ(reader->GetDuration(), c.expectedMs);
    }
  }
}

TEST(WmaReader, KeepsTheObjectsAnOutputCopiesAndReadsTheTags) {
  testsupport::TempDir dir;
  SynthAsf o;
  // An object with a GUID the reader has no use for, filled with a recognisable byte so that the
  // copy can be compared whole.
  const auto kept = AsfObject("86D15240-311D-11D0-A3A4-00A0C90348F6", std::vector<uint8_t>(30, 0x5A));
  o.ExtraObjects = {ContentDescription(u"Title A", u"Artist B"), kept,
                    AsfObject(PaddingGuid, std::vector<uint8_t>(100, 0))};
  o.PacketSize = 300;
  const auto file = MakeAsf(o);
  auto reader = OpenBytes(dir, file.Bytes);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->FileProperties.size(), 104u);
  EXPECT_EQ(reader->StreamProperties.size(), 104u);
  // Three extra objects went in and one is kept: the content description is read as tags and the
  // padding is dropped.
  ASSERT_EQ(reader->KeptObjects.size(), 1u);
  EXPECT_EQ(reader->KeptObjects[0], kept);
  EXPECT_EQ(reader->PacketSize, 300);
  EXPECT_EQ(reader->DataStart, static_cast<int64_t>(file.FirstPacketAt));
  // The header ends exactly where the data object begins, while DataStart lies further on, behind
  // the data object's own head.
  EXPECT_EQ(reader->HeaderSize, static_cast<int64_t>(file.DataAt));
  EXPECT_EQ(reader->StreamSampleRate(), 44100u);
  EXPECT_EQ(reader->StreamChannels(), 2u);
  const ANY_Tags tags = reader->GetTags();
  EXPECT_EQ(tags.Title, u"Title A");
  EXPECT_EQ(tags.Artist, u"Artist B");
}

// The tag objects are the header's own, not bytes inside another object's payload that
// happen to read as their GUID.
TEST(WmaReader, TagsAreTheHeadersObjectsNotLookalikeBytes) {
  testsupport::TempDir dir;
  std::vector<uint8_t> lookalike = GuidBytes(ContentDescriptionGuid);
  // After the 16 GUID bytes come 24 bytes of FF, so anything reading an object here would meet an
  // impossible size.
  lookalike.resize(40, 0xFF);
  SynthAsf o;
  // The lookalike stands before the real object, so a plain search for the GUID bytes would hit it
  // first.
  o.ExtraObjects = {AsfObject("86D15240-311D-11D0-A3A4-00A0C90348F6", lookalike),
                    ContentDescription(u"Title A", u"Artist B")};
  auto reader = OpenBytes(dir, MakeAsf(o).Bytes);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_TRUE(reader->TagsFound);
  EXPECT_EQ(reader->GetTags().Title, u"Title A");
}

// 20 packets 100 ms apart, each stating 50 ms; the play duration's end is moved.
TEST(WmaReader, TheLastPacketEndsWithThePlayDurationWhenItFits) {
  struct Case {
    const char* what;
    int packets;
    int64_t playEnd;  // milliseconds after the last packet's start, the preroll left out
    bool presentationTimes;
    double lastMs;
  };
  const Case cases[] = {
      {"80 ms after its start", 20, 80, true, 80},
      {"before its start: as long as the packet before", 20, -30, true, 100},
      {"farther than any packet lasts: as long as the packet before", 20, 5000, true, 100},
      {"a lone packet claiming hours: its own field", 1, 36000000, true, 50},
      {"no presentation times: the field, whatever the play duration", 20, 80, false, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    SynthAsf o;
    o.Packets = c.packets;
    o.PresentationTimes = c.presentationTimes;
    auto file = MakeAsf(o);
    // Start of the last packet: 1900 ms for 20 packets, 0 for a lone one.
    const int64_t last = 100 * (c.packets - 1);
    // The play duration counts units of 100 ns, 10000 to the millisecond, and includes the preroll
    // of 1000 ms. For the first case (1900 + 80 + 1000) * 10000 is written; the reader takes the
    // preroll off again and finds the end at 1980 ms.
    PutLe(file.Bytes, file.FilePropertiesAt + 64, static_cast<uint64_t>(last + c.playEnd + 1000) * 10000, 8);
    auto reader = OpenBytes(dir, file.Bytes);
    ASSERT_TRUE(reader->IsOpen);
    // An end at 1870 ms lies before the last packet's start at 1900, so that packet gets the 100
    // ms of the one before and the total is 2000. A lone packet has none before it and falls back
    // on its field.
    EXPECT_DOUBLE_EQ(reader->GetDuration(), static_cast<double>(last) + c.lastMs);
  }
}

TEST(WmaReader, PacketSizeComesFromTheDataObject) {
  testsupport::TempDir dir;
  SynthAsf o;
  o.PacketSize = 250;
  auto file = MakeAsf(o);
  // The File Properties claim other sizes; the data object's size and count decide.
  PutLe(file.Bytes, file.FilePropertiesAt + 92, 1000, 4);
  PutLe(file.Bytes, file.FilePropertiesAt + 96, 1000, 4);
  auto reader = OpenBytes(dir, file.Bytes);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->PacketSize, 250);
  // Had the claimed size of 1000 been used, packets would be read at wrong offsets and the length
  // would not come to 1950 ms.
  EXPECT_DOUBLE_EQ(reader->GetDuration(), 19 * 100 + 50);
}

TEST(WmaReader, ADataObjectCutShortIsReadToItsLastWholePacket) {
  testsupport::TempDir dir;
  SynthAsf o;
  auto bytes = MakeAsf(o).Bytes;
  bytes.resize(bytes.size() - 250);  // one and a quarter packets lost
  auto reader = OpenBytes(dir, bytes);
  ASSERT_TRUE(reader->IsOpen);
  // The packets that are left are whole, yet the missing rest of the data object counts as damage.
  EXPECT_TRUE(reader->Scan(false));  // damaged
  // The last whole packet is not the data object's last: it lasts as the one before.
  EXPECT_DOUBLE_EQ(reader->GetDuration(), 18 * 100);
}

struct Damage {
  const char* what;
  std::function<void(SynthFile&)> apply;
  // Changes the options before the file is made, for damage that a few patched bytes cannot
  // express. Empty for most cases, hence the check before the call.
  std::function<void(SynthAsf&)> build = {};
};

TEST(WmaReader, DamagedHeadersAreRefused) {
  // Makes a patch whose offset counts from an object's start, named by a member pointer because
  // the position is known only once the file is made. The inner lambda captures by value, since it
  // outlives these parameters.
  const auto at = [](size_t SynthFile::*field, size_t offset, uint64_t value, int bytes) {
    return [=](SynthFile& f) { PutLe(f.Bytes, f.*field + offset, value, bytes); };
  };
  // The same with offsets from the start of the file, where the header object lies.
  const auto head = [](size_t offset, uint64_t value, int bytes) {
    return [=](SynthFile& f) { PutLe(f.Bytes, offset, value, bytes); };
  };
  const auto none = [](SynthFile&) {};
  // The header object and the data object carry their sizes at byte 16, as the objects inside the
  // header do. A packet's size is the data size without its 50-byte head, divided by the count:
  // 4000 bytes over a claimed 4000 packets leaves one byte each, too little for a packet's head.
  const Damage cases[] = {
      {"not a header GUID", head(0, 0x31, 1)},
      {"no header objects", head(24, 0, 4)},
      {"reserved byte 1 not 1", head(28, 0, 1)},
      {"reserved byte 2 not 2", head(29, 1, 1)},
      {"header size below its head", head(16, 20, 8)},
      {"header size past the file", head(16, 1u << 30, 8)},
      {"header size huge", head(16, ~0ull, 8)},
      {"object size 0", at(&SynthFile::FilePropertiesAt, 16, 0, 8)},
      {"object size 23", at(&SynthFile::StreamPropertiesAt, 16, 23, 8)},
      {"object size past the header", at(&SynthFile::StreamPropertiesAt, 16, 10000, 8)},
      {"object size huge", at(&SynthFile::StreamPropertiesAt, 16, ~0ull, 8)},
      {"File Properties of 100 bytes", at(&SynthFile::FilePropertiesAt, 16, 100, 8)},
      {"Stream Properties too short for the wave format", at(&SynthFile::StreamPropertiesAt, 64, 2000, 4)},
      {"not an audio stream", at(&SynthFile::StreamPropertiesAt, 24, 0, 1)},
      {"not a data GUID", at(&SynthFile::DataAt, 0, 0, 1)},
      {"data size 40", at(&SynthFile::DataAt, 16, 40, 8)},
      {"packet count 0", at(&SynthFile::DataAt, 40, 0, 8)},
      {"data reserved value not 0x0101", at(&SynthFile::DataAt, 48, 0x0100, 2)},
      {"packets too small for a parsing header", at(&SynthFile::DataAt, 40, 4000, 8)},
      {"one packet larger than the file", at(&SynthFile::DataAt, 16, 1ull << 40, 8)},
      {"truncated inside the header", [](SynthFile& f) { f.Bytes.resize(f.StreamPropertiesAt + 50); }},
      {"truncated inside the data head", [](SynthFile& f) { f.Bytes.resize(f.DataAt + 30); }},
      {"truncated inside the first packet", [](SynthFile& f) { f.Bytes.resize(f.FirstPacketAt + 100); }},
      {"two audio streams", none, [](SynthAsf& o) { o.StreamObjects = 2; }},
      {"stream number 2", none, [](SynthAsf& o) { o.StreamNumber = 2; }},
      {"no Stream Properties", none, [](SynthAsf& o) { o.StreamObjects = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SynthAsf o;
    if (c.build) c.build(o);
    // A new file for each case, so that damage never adds up.
    SynthFile file = MakeAsf(o);
    c.apply(file);
    testsupport::TempDir dir;
    EXPECT_FALSE(OpenBytes(dir, file.Bytes)->IsOpen);
  }
}

}  // namespace
