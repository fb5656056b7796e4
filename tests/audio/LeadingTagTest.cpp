// The ID3v2 tag in front of a stream: a file that begins with the stream's signature has
// none, however its header bytes read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_LeadingTag.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/TagError.h"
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
    EXPECT_EQ(ReadLeadingID3v2(*reader, "TTA1", tag, range, 1024, unread), c.Found);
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

}  // namespace
