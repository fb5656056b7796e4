// The ID3v2 tag in front of a stream: a file that begins with the stream's signature has
// none, however its header bytes read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_LeadingTag.h"
#include "baselib/files/CBinFile.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

// A ten-byte tag header followed by ten bytes of padding.
const std::string Tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + std::string(10, '\0');

struct LeadingCase {
  const char* Name;
  std::string Bytes;
  bool Found;
  int64_t TagStart;
};

TEST(LeadingTag, OnlyAFileThatDoesNotStartWithTheStreamHasOne) {
  const LeadingCase cases[] = {
      {"signature first, tag-like bytes in its header", "TTA1" + std::string(8, '\x01') + Tag + "rest", false, 0},
      {"tag first, then the stream", Tag + "TTA1" + std::string(8, '\x01'), true, 0},
      {"junk before a tag", "junk" + std::string(8, '\x01') + Tag + "TTA1", true, 12},
  };
  TempDir dir;
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::WriteBytes(dir / "in.bin", std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
    auto reader = CreateBinFileReader(FileIO_Stdio, 4096);
    ASSERT_TRUE(reader->Open(dir.u16("in.bin"), false));
    ID3v2_Tags tag;
    TagRange range;
    EXPECT_EQ(ReadLeadingID3v2(*reader, "TTA1", tag, range, 1024), c.Found);
    if (c.Found) {
      EXPECT_EQ(range.Start, c.TagStart);
      EXPECT_EQ(range.End, c.TagStart + static_cast<int64_t>(Tag.size()) - 1);
    }
  }
}

}  // namespace
