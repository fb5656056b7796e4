// The ID3v2 tag in front of a stream: a file that begins with the stream's signature has
// none, however its header bytes read. A tag the tag class cannot read (unsynchronised) is
// stepped over by its header's size, and the audio after it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioSplitterFactory.h"
#include "audio/Audio_LeadingTag.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

// A ten-byte tag header followed by ten bytes of padding.
const std::string Tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + std::string(10, '\0');
// The same with the unsynchronisation flag, which the tag class refuses to read.
const std::string UnsyncTag = std::string("ID3\x03\x00\x80\x00\x00\x00\x0a", 10) + std::string(10, '\0');
const char16_t* UnsyncText = u"[ID3v2_Tags::Read] Unsynchronisation scheme in not supported by ID3v2_Tags class!";

struct LeadingCase {
  const char* Name;
  std::string Bytes;
  bool Found;
  int64_t TagStart;
  bool Unread = false;
};

TEST(LeadingTag, OnlyAFileThatDoesNotStartWithTheStreamHasOne) {
  const LeadingCase cases[] = {
      {"signature first, tag-like bytes in its header", "TTA1" + std::string(8, '\x01') + Tag + "rest", false, 0},
      {"tag first, then the stream", Tag + "TTA1" + std::string(8, '\x01'), true, 0},
      {"junk before a tag", "junk" + std::string(8, '\x01') + Tag + "TTA1", true, 12},
      {"unsynchronised tag stepped over", UnsyncTag + "TTA1", true, 0, true},
      {"junk before an unsynchronised tag", "junk" + UnsyncTag + "TTA1", true, 4, true},
      {"unsynchronised tag longer than the file", UnsyncTag.substr(0, 15), false, 0},
  };
  TempDir dir;
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::WriteBytes(dir / "in.bin", std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
    auto reader = CreateBinFileReader(FileIO_Stdio, 4096);
    ASSERT_TRUE(reader->Open(dir.u16("in.bin"), false));
    ID3v2_Tags tag;
    TagRange range;
    std::u16string unread = u"stale";
    std::vector<TagRange> further{TagRange{}};
    EXPECT_EQ(ReadLeadingID3v2(*reader, "TTA1", tag, range, 1024, unread, further), c.Found);
    EXPECT_TRUE(further.empty());
    EXPECT_EQ(unread, c.Unread ? UnsyncText : u"");
    if (c.Found) {
      EXPECT_EQ(range.Start, c.TagStart);
      EXPECT_EQ(range.End, c.TagStart + static_cast<int64_t>(Tag.size()) - 1);
      EXPECT_TRUE(tag.IsEmpty());
    }
    // Asked for its tags itself, the class still refuses the unsynchronised tag.
    if (c.Unread) {
      ASSERT_TRUE(reader->Seek(0, 0));
      EXPECT_THROW(tag.Read(reader.get(), &range, TagDirection::Forward, 1024), TagError);
    }
  }
}

// FLAC and TTA files with an unsynchronised tag in front open as they do without it, and
// the report says why the tag's texts are absent.
TEST(LeadingTag, UnsynchronisedTagBeforeFlacAndTtaIsSteppedOver) {
  REQUIRE_TOOL("ffmpeg");
  TempDir dir;
  for (const char* extension : {"flac", "tta"}) {
    SCOPED_TRACE(extension);
    const std::string plain = (dir / (std::string("plain.") + extension)).string();
    ASSERT_EQ(testsupport::Run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=1 -ac 2 -map_metadata -1 " +
                                   testsupport::ShellQuote(plain), true)
                  .exitCode,
              0);
    std::vector<uint8_t> bytes(UnsyncTag.begin(), UnsyncTag.end());
    const std::vector<uint8_t> audio = testsupport::ReadBytes(plain);
    bytes.insert(bytes.end(), audio.begin(), audio.end());
    const std::string tagged = (dir / (std::string("tagged.") + extension)).string();
    testsupport::WriteBytes(tagged, bytes);

    double durations[2] = {};
    for (int k = 0; k < 2; ++k) {
      const std::u16string path = testsupport::U16(k == 0 ? plain : tagged);
      auto reader = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
      ASSERT_TRUE(reader);
      ASSERT_TRUE(reader->Open(path));
      TextLine report;
      reader->PrintInfo(&report, true);
      durations[k] = reader->GetDuration();
      const std::u16string line = u"[*] Tag stepped over, not read.... " + std::u16string(UnsyncText);
      EXPECT_EQ(std::count(report.Lines.begin(), report.Lines.end(), line), k);
    }
    EXPECT_GT(durations[0], 0.0);
    EXPECT_EQ(durations[1], durations[0]);
  }
}

// Our APE codec steps over a tag in front by its header's size, whatever the tag holds: a
// file with an unsynchronised tag in front opens as long as without it.
TEST(LeadingTag, UnsynchronisedTagBeforeApeIsSteppedOver) {
  REQUIRE_APE_TOOLS();
  ASSERT_TRUE(apetest::LoadOurLibrary());
  TempDir dir;
  const apetest::ApeFixture& plain = apetest::Fixture("s16_stereo_c2000");
  std::vector<uint8_t> bytes(UnsyncTag.begin(), UnsyncTag.end());
  const std::vector<uint8_t> audio = testsupport::ReadBytes(plain.Ape);
  bytes.insert(bytes.end(), audio.begin(), audio.end());
  testsupport::WriteBytes(dir / "tagged.ape", bytes);

  double durations[2] = {};
  const std::u16string paths[2] = {testsupport::U16(plain.Ape.string()), dir.u16("tagged.ape")};
  for (int k = 0; k < 2; ++k) {
    auto reader = CreateSplitter(paths[k], FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->Open(paths[k])) << k;
    durations[k] = reader->GetDuration();
  }
  UnloadApeLibrary();
  EXPECT_GT(durations[0], 0.0);
  EXPECT_EQ(durations[1], durations[0]);
}

}  // namespace
