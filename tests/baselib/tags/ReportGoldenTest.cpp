// The report rows of one small fixture of each tag kind, against a golden text
// (tests/data/tags/report.KIND and report.KIND.expected).
#include <gtest/gtest.h>

#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/Lyrics_Tags.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// One tag kind: the suffix of its fixture, a way to create an empty tag of that class, and the
// position its attempt needs. An ID3v1 record is recognised from its start, 128 bytes before the
// end, a Lyrics3 block from its 9-byte end marker, and an ID3v2 tag from the start of the file.
struct GoldenCase {
  const char* kind;
  std::unique_ptr<Base_Tags> (*make)();
  int64_t fromEnd;  // where the attempt starts, counted back from the end; -1 = the start
};

// The return type is the base class for every T, so each instance has the one signature that
// GoldenCase::make can hold.
template <class T>
std::unique_ptr<Base_Tags> Make() {
  return std::make_unique<T>();
}

}  // namespace

TEST(TagReports, MatchTheGoldenTexts) {
  const GoldenCase cases[] = {
      {"id3v1", &Make<ID3v1_Tags>, 128},
      {"id3v2", &Make<ID3v2_Tags>, -1},
      {"lyrics3", &Make<Lyrics_Tags>, 9},
  };
  for (const GoldenCase& c : cases) {
    const fs::path fixture = testsupport::TestDataDir() / "tags" / (std::string("report.") + c.kind);
    auto reader = tagtest::OpenReader(fixture);
    ASSERT_TRUE(reader) << fixture;
    // Read gets a single attempt and no search, so the reader has to stand exactly where the tag
    // kind is recognised.
    ASSERT_TRUE(reader->Seek(c.fromEnd < 0 ? 0 : reader->Size - c.fromEnd, 0));
    auto tag = c.make();
    TagRange range;
    ASSERT_TRUE(tag->Read(reader.get(), &range, TagDirection::Here, 0)) << c.kind;
    // For Lyrics3 this shows that the read worked its way back from the marker near the end to the
    // very first byte.
    EXPECT_EQ(range.Size, reader->Size) << c.kind << ": the fixture is the tag";
    const std::string expected = testsupport::ReadText(fs::path(fixture.string() + ".expected"));
    EXPECT_EQ(tagtest::Report(*tag), expected) << c.kind;
  }
}

// The expected texts are UTF-8, where C2 BB and C2 AB are the two angle quotes around the title.
// Absent values still get their row, so the report always has the same rows for ID3v1.
TEST(TagReports, EmptyTagsReportTheirAbsentValues) {
  EXPECT_EQ(tagtest::Report(ID3v1_Tags()),
            "[---\xC2\xBB ID3v1 TAG INFORMATIONS \xC2\xAB---]\n"
            "\n"
            "[*] Track number.................. (none)\n"
            "[*] Title......................... (none)\n"
            "[*] Artist........................ (none)\n"
            "[*] Album......................... (none)\n"
            "[*] Genre......................... (none)\n"
            "[*] Year.......................... (none)\n"
            "[*] Comment....................... (none)\n");
  // A tag that was never read reports version 2.3.0, and it has no row about unread frames, since
  // the frames of that version are read.
  EXPECT_EQ(tagtest::Report(ID3v2_Tags()),
            "[---\xC2\xBB ID3v2 TAG INFORMATIONS \xC2\xAB---]\n"
            "\n"
            "[*] ID3v2 version................. v2.3.0\n"
            "[*] Experimental indicator........ False\n"
            "[*] Number of frames.............. 0\n"
            "[*] Frames definition.............\n");
}

// Each tag is first filled from its fixture and checked to be so; otherwise being empty after the
// failed read would prove nothing.
TEST(TagReports, AFailedReadEmptiesEveryKind) {
  testsupport::TempDir dir;
  for (const GoldenCase& c : {GoldenCase{"id3v1", &Make<ID3v1_Tags>, 128}, GoldenCase{"id3v2", &Make<ID3v2_Tags>, -1},
                              GoldenCase{"lyrics3", &Make<Lyrics_Tags>, 9}}) {
    auto tag = c.make();
    auto reader = tagtest::OpenReader(testsupport::TestDataDir() / "tags" / (std::string("report.") + c.kind));
    ASSERT_TRUE(reader->Seek(c.fromEnd < 0 ? 0 : reader->Size - c.fromEnd, 0));
    ASSERT_TRUE(tag->Read(reader.get(), nullptr, TagDirection::Here, 0));
    ASSERT_FALSE(tag->IsEmpty()) << c.kind;
    // Three hundred blanks contain none of the marks that the three kinds look for, so all 51
    // attempts of the search fail.
    auto junk = tagtest::ReaderOver(dir.path(), std::vector<uint8_t>(300, 0x20));
    EXPECT_FALSE(tag->Read(junk.get(), nullptr, TagDirection::Forward, 50)) << c.kind;
    EXPECT_TRUE(tag->IsEmpty()) << c.kind;
    EXPECT_TRUE(tag->ToAny().IsEmpty()) << c.kind;
  }
}

// Tags of the versions whose frames are not read report their own version and say so;
// mid3v2 (mutagen) writes its tags as 2.4.
TEST(TagReports, OtherVersionsReportTheirVersionAndThatTheirFramesAreNotRead) {
  testsupport::TempDir dir;
  struct Case {
    uint8_t major, revision;
    const char* shown;
  };
  for (const Case& c : {Case{2, 0, "v2.2.0"}, Case{4, 0, "v2.4.0"}, Case{3, 0, "v2.3.0"}}) {
    // A bare header of 10 bytes: the letters ID3, version, revision, flags, and a size of four
    // bytes with 7 bits used in each. The size 20 fits in the last one and counts only what
    // follows the header, so 20 zero bytes are added for 30 in all.
    std::vector<uint8_t> bytes = {'I', 'D', '3', c.major, c.revision, 0, 0, 0, 0, 20};
    bytes.resize(bytes.size() + 20, 0);
    auto reader = tagtest::ReaderOver(dir.path(), bytes);
    ID3v2_Tags tag;
    ASSERT_TRUE(tag.Read(reader.get(), nullptr, TagDirection::Here, 0)) << c.shown;
    const std::string report = tagtest::Report(tag);
    EXPECT_NE(report.find(std::string("[*] ID3v2 version................. ") + c.shown + "\n"), std::string::npos)
        << report;
    // Compares two truth values, so the row must be there for 2.2 and 2.4 and must be missing for
    // 2.3.
    EXPECT_EQ(report.find("[*] Frames of this version read... False\n") != std::string::npos, c.major != 3) << report;
  }
  // The versions made by hand have been checked by now; only the part with a tag from a real tool
  // is left out.
  if (!testsupport::HaveTool("mid3v2")) GTEST_SKIP() << "mid3v2 (python3-mutagen) is not installed";
  const fs::path file = dir / "v24.id3";
  // Creates an empty file for mid3v2 to put its tag into, so the tag starts at byte 0, where the
  // read below tries.
  testsupport::WriteBytes(file, {});
  ASSERT_EQ(testsupport::Run("mid3v2 -t Title " + testsupport::ShellQuote(file.string())).exitCode, 0);
  // Byte 3 of the header is the version. Without this check, a tool that wrote 2.3 would look like
  // a fault in our report.
  ASSERT_EQ(testsupport::ReadBytes(file).at(3), 4) << "mid3v2 wrote another version";
  auto reader = tagtest::OpenReader(file);
  ID3v2_Tags tag;
  ASSERT_TRUE(tag.Read(reader.get(), nullptr, TagDirection::Here, 0));
  const std::string report = tagtest::Report(tag);
  EXPECT_NE(report.find("v2.4.0"), std::string::npos) << report;
  EXPECT_NE(report.find("Frames of this version read"), std::string::npos) << report;
}
