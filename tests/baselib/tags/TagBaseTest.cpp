// The tag record, the rendering buffer, the search around a format's attempt and the
// write of a rendering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "baselib/tags/ANY_Tags.h"
#include "baselib/tags/Base_Tags.h"
#include "baselib/tags/GenreTable.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/text/TextLine.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// A tag format whose attempt succeeds only at one position, and which records where
// the search tried.
class ProbeTags : public Base_Tags {
public:
  void PrintInfo(TextLine*) const override {}
  // Drops the rendering together with the content, so no bytes of an earlier state can be written
  // after a clear.
  void Clear() override {
    FreeData();
    Filled = false;
  }
  bool IsEmpty() const override { return !Filled; }
  // The old rendering goes first because AppendData adds to what is there. An empty tag also ends
  // up prepared, only without bytes, and this is the case in which WritePrepared has to report a
  // failure.
  void PrepareData() override {
    FreeData();
    ++Renders;
    if (Filled) AppendData(Payload.data(), static_cast<int32_t>(Payload.size()));
    Prepared = 1;
  }
  // Null leaves the tag untouched. Otherwise the tag counts as filled, and its old rendering is
  // freed so that the next write has to render again.
  void FromAny(const ANY_Tags* tags) override {
    if (tags == nullptr) return;
    FreeData();
    Filled = true;
  }
  ANY_Tags ToAny() const override { return ANY_Tags(); }

  std::vector<int64_t> Attempts;
  // No reader position is negative, so -1 makes every attempt fail.
  int64_t FoundAt = -1;
  bool ThrowAt = false;
  bool Filled = false;
  // Counts the renderings, to show that a second write uses the first one's bytes.
  int Renders = 0;
  std::vector<uint8_t> Payload = std::vector<uint8_t>(300, 0x5A);

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override {
    // Taken before the byte is read below, which moves the reader on.
    const int64_t at = file.Tell();
    Attempts.push_back(at);
    uint8_t byte;
    file.Read(&byte, 1);  // attempts move the reader; the search must not care
    if (ThrowAt && at == FoundAt) {
      // Set before the throw to imitate a format that has stored part of a tag when it fails, so
      // the test can see whether the search clears it.
      Filled = true;
      throw std::runtime_error("attempt failed loudly");
    }
    if (at != FoundAt) return false;
    Filled = true;
    range.Start = at;
    // End is the last byte and not the one after it: ten bytes from 42 end at 51.
    range.End = at + 9;
    range.Size = 10;
    return true;
  }
};

}  // namespace

// Copying brings any negative number to the one unset value -1, while the flags are taken over as
// they are, a 0 included.
TEST(AnyTags, CopiesKeepFlagsAndMakeNegativeNumbersUnset) {
  ANY_Tags source;
  source.Track = -5;
  source.Year = -2;
  source.Title = u"T";
  source.Unicode = 0;
  source.WriteApe = 0;
  const ANY_Tags copy(source);
  EXPECT_EQ(copy.Track, -1);
  EXPECT_EQ(copy.Year, -1);
  EXPECT_EQ(copy.Title, u"T");
  EXPECT_EQ(copy.Unicode, 0);
  EXPECT_EQ(copy.WriteApe, 0);
  EXPECT_EQ(copy.WriteWma, 1);

  // Assignment replaces the whole record: texts that are empty in the source empty those of the
  // target instead of leaving the old ones.
  ANY_Tags target;
  target.Artist = u"old artist";
  target.Comment = u"old comment";
  target = copy;
  EXPECT_TRUE(target.Artist.empty());
  EXPECT_TRUE(target.Comment.empty());
  EXPECT_EQ(target.Title, u"T");
  EXPECT_EQ(target.Unicode, 0);
}

// The flags say what to write and are not content, so they neither make a record count as filled
// nor get reset when it is cleared.
TEST(AnyTags, EmptinessIgnoresFlagsAndClearKeepsThem) {
  ANY_Tags tags;
  tags.Unicode = tags.WriteID3v1 = tags.WriteID3v2 = tags.WriteFlac = tags.WriteApe = tags.WriteWma = 0;
  EXPECT_TRUE(tags.IsEmpty());
  ANY_Tags::SetText(tags.Title, u"");
  EXPECT_TRUE(tags.IsEmpty());
  tags.Encoder = u"enc";
  EXPECT_FALSE(tags.IsEmpty());
  // Zero is a value of its own, so the check for -1 after the clear shows that the number was
  // really reset.
  tags.Year = 0;
  tags.Clear();
  EXPECT_TRUE(tags.IsEmpty());
  EXPECT_EQ(tags.Year, -1);
  EXPECT_EQ(tags.WriteWma, 0);
}

// The buffer grows in steps of 16384 bytes: 40000 bytes need three steps, 49152.
TEST(BaseContainer, GrowsInWholeStepsAndHidesAnUnpreparedRendering) {
  ProbeTags tag;
  std::vector<uint8_t> bytes(40000, 7);
  tag.AppendData(bytes.data(), 40000);
  EXPECT_EQ(tag.GetDataCapacity(), 49152);
  EXPECT_EQ(tag.GetData(), nullptr) << "not prepared yet";
  // A null pointer, a length of zero and a negative length must all add nothing. Had the ten bytes
  // of the null call been counted, the next 9152 would no longer fit and the capacity would grow.
  tag.AppendData(nullptr, 10);
  tag.AppendData(bytes.data(), 0);
  tag.AppendData(bytes.data(), -3);
  // 40000 + 9152 fills the three steps to the last byte, which must not yet grow the buffer. The
  // single byte after it needs the fourth step, 4 * 16384 = 65536.
  tag.AppendData(bytes.data(), 9152);
  EXPECT_EQ(tag.GetDataCapacity(), 49152);
  tag.AppendData(bytes.data(), 1);
  EXPECT_EQ(tag.GetDataCapacity(), 65536);
  tag.FreeData();
  EXPECT_EQ(tag.GetDataCapacity(), 0);
  EXPECT_FALSE(tag.IsPrepared());
}

// A genre is stored as its position in this table, so order and spelling must stay as they are,
// odd spellings included. The last valid index is 125.
TEST(GenreTable, HoldsTheNamesAndLooksThemUp) {
  ASSERT_EQ(GenreTable.size(), 126u);
  EXPECT_EQ(GenreTable[0], u"Blues");
  EXPECT_EQ(GenreTable[67], u"Psychadelic");
  EXPECT_EQ(GenreTable[93], u"Psychedelic Rock");
  EXPECT_EQ(GenreTable[125], u"Dance Hall");
  struct Case {
    std::u16string name;
    int32_t index;
  };
  // Lookup ignores case and the blanks around a name, but a tab is not a blank and makes the name
  // unknown. Names outside the table, and the empty one, give -1.
  const Case cases[] = {{u"  rock  ", 17}, {u"Rock & Roll", 78}, {u"ROCK & ROLL", 78}, {u"Blues", 0},
                        {u"dance hall", 125}, {u"Polka Rock", -1}, {u"", -1}, {u"\trock", -1}};
  for (const Case& c : cases) EXPECT_EQ(ID3v1_Tags::GenreIndex(c.name), c.index) << testsupport::U8(c.name);
  EXPECT_EQ(ID3v1_Tags::GenreName(17), u"Rock");
  // The first index past the table, the largest a byte can hold and a negative one all give an
  // empty name instead of reading outside the table.
  EXPECT_EQ(ID3v1_Tags::GenreName(126), u"");
  EXPECT_EQ(ID3v1_Tags::GenreName(255), u"");
  EXPECT_EQ(ID3v1_Tags::GenreName(-1), u"");
}

// Main labels are filled with dots to 30 characters and sub labels to 27. With prefixes of 4 and 7
// characters both come to 34, so the values line up in one column. A label of 31 characters gets
// no dots, only the blank.
TEST(ReportRows, LineUpMainRowsAndSubRows) {
  TextLine out;
  ReportRows::Title(&out, u"APE TAG INFORMATIONS");
  ReportRows::Number(&out, u"Number of fields", 3);
  ReportRows::Text(&out, u"Title", u"x");
  ReportRows::Text(&out, u"Title", u"");
  ReportRows::Heading(&out, u"Field definitions");
  out.AddFormat(u"   [>] %s \"%s\"", ReportRows::SubLabel(u"Key"), u"v");
  ReportRows::Number(&out, u"A label of thirty or more chars", 1);
  // Without an output line object the call does nothing; the comparison below shows that no row
  // was added.
  ReportRows::Title(nullptr, u"ignored");
  const std::vector<std::u16string> expected = {
      u"[---\u00BB APE TAG INFORMATIONS \u00AB---]",
      u"",
      u"[*] Number of fields.............. 3",
      u"[*] Title......................... \"x\"",
      u"[*] Title......................... (none)",
      u"[*] Field definitions.............",
      u"   [>] Key........................ \"v\"",
      u"[*] A label of thirty or more chars 1",
  };
  EXPECT_EQ(out.Lines, expected);
}

// One search and what it must do: the number of attempts and the first and last position tried. A
// foundAt of -1 stands for a tag that is nowhere.
struct SearchCase {
  const char* name;
  int64_t fileSize;
  int64_t start;
  TagDirection direction;
  int32_t tries;
  int64_t foundAt;
  bool result;
  size_t attempts;
  int64_t firstAttempt;
  int64_t lastAttempt;
};

class TagSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TagSearch, TriesTheRightPositions) {
  const SearchCase& c = GetParam();
  TempDir dir;
  // The content of the file does not matter, as ProbeTags decides by position alone; only the size
  // limits the search.
  auto reader = tagtest::ReaderOver(dir.path(), std::vector<uint8_t>(static_cast<size_t>(c.fileSize), 0));
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->Seek(c.start, 0));
  ProbeTags tag;
  tag.FoundAt = c.foundAt;
  // The value -7 cannot come from a search, so finding it afterwards proves that the range was not
  // written.
  TagRange range{-7, -7, -7};
  EXPECT_EQ(tag.Read(reader.get(), &range, c.direction, c.tries), c.result);
  ASSERT_EQ(tag.Attempts.size(), c.attempts);
  EXPECT_EQ(tag.Attempts.front(), c.firstAttempt);
  EXPECT_EQ(tag.Attempts.back(), c.lastAttempt);
  // Together with the first position, the last one and the count, steps of one byte show that no
  // position was left out.
  for (size_t i = 1; i < tag.Attempts.size(); ++i) {
    EXPECT_EQ(std::abs(tag.Attempts[i] - tag.Attempts[i - 1]), 1) << "one byte per try";
  }
  if (c.result) {
    EXPECT_EQ(range.Start, c.foundAt);
    EXPECT_EQ(range.Size, 10);
    EXPECT_FALSE(tag.IsEmpty());
  } else {
    EXPECT_EQ(range.Start, -7) << "a failed search leaves the range alone";
    EXPECT_TRUE(tag.IsEmpty()) << "a failed search clears the tag";
  }
}

const TagDirection Here = TagDirection::Here, Forward = TagDirection::Forward, Backward = TagDirection::Backward;

// The number of tries counts the steps after the first attempt, so 3 from position 40 gives four
// attempts, 40 to 43, and 4 just misses a tag at 45. A negative number means no limit: forward
// from 10 in 100 bytes makes 91 attempts, because position 100, the end itself, is tried too.
// Backward stops at 0, so 50 gives 51 attempts, and 1024 tries from 2000 end at 976. The row's
// name becomes the name of the test.
INSTANTIATE_TEST_SUITE_P(
    Directions, TagSearch,
    ::testing::Values(
        SearchCase{"HereOnce", 100, 40, Here, 5, -1, false, 1, 40, 40},
        SearchCase{"HereUnlimitedIsStillOnce", 100, 40, Here, -1, -1, false, 1, 40, 40},
        SearchCase{"OtherValueIsOnce", 100, 40, static_cast<TagDirection>(7), -1, -1, false, 1, 40, 40},
        SearchCase{"ForwardNoTriesIsOnce", 100, 40, Forward, 0, -1, false, 1, 40, 40},
        SearchCase{"ForwardThreeMore", 100, 40, Forward, 3, -1, false, 4, 40, 43},
        SearchCase{"ForwardFinds", 100, 40, Forward, 5, 42, true, 3, 40, 42},
        SearchCase{"ForwardLimitMissesByOne", 100, 40, Forward, 4, 45, false, 5, 40, 44},
        SearchCase{"ForwardUnlimitedToTheEnd", 100, 10, Forward, -1, -1, false, 91, 10, 100},
        SearchCase{"BackwardStopsAtTheStart", 100, 50, Backward, 1024, -1, false, 51, 50, 0},
        SearchCase{"BackwardAtMost1025", 3000, 2000, Backward, 1024, -1, false, 1025, 2000, 976},
        SearchCase{"BackwardFinds", 3000, 2000, Backward, 1024, 1872, true, 129, 2000, 1872},
        SearchCase{"BackwardUnlimited", 100, 30, Backward, -1, -1, false, 31, 30, 0},
        SearchCase{"BackwardFromTheEnd", 300, 300, Backward, 1024, 172, true, 129, 300, 172}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(TagSearchEdges, NullOrClosedReaderGivesFalseAndChangesNothing) {
  ProbeTags tag;
  tag.Filled = true;
  EXPECT_FALSE(tag.Read(nullptr, nullptr, Forward, 10));
  // Created but never opened, which the search must notice before it clears the tag or makes an
  // attempt.
  auto closed = CreateBinFileReader(FileIO_PosixBuffered, 4096);
  EXPECT_FALSE(tag.Read(closed.get(), nullptr, Forward, 10));
  EXPECT_TRUE(tag.Attempts.empty());
  EXPECT_TRUE(tag.Filled) << "nothing read, nothing cleared";
}

TEST(TagSearchEdges, FailedOrThrowingReadLeavesTheTagEmpty) {
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), std::vector<uint8_t>(64, 0));
  ProbeTags tag;
  tag.Filled = true;
  EXPECT_FALSE(tag.Read(reader.get(), nullptr, Forward, 3));
  EXPECT_TRUE(tag.IsEmpty());

  // The failed search before this has moved the reader, so it is put back to reach position 2
  // within three steps.
  ASSERT_TRUE(reader->Seek(0, 0));
  tag.FoundAt = 2;
  tag.ThrowAt = true;
  EXPECT_THROW(tag.Read(reader.get(), nullptr, Forward, 3), std::runtime_error);
  EXPECT_TRUE(tag.IsEmpty()) << "a throwing attempt must not leave a half-read tag";
}

// The first write renders and the second reuses the bytes. Each range comes from the writer's
// position at that moment, so the second one starts at 300, right behind the first with its last
// byte at 299.
TEST(WritePrepared, RendersOnceAndWritesTheSameBytesTwice) {
  TempDir dir;
  ProbeTags tag;
  ANY_Tags any;
  tag.FromAny(&any);
  auto writer = CreateBinFileWriter(FileIO_PosixBuffered, 4096);
  ASSERT_TRUE(writer->Open(dir.u16("out.bin"), false));
  TagRange first, second;
  EXPECT_TRUE(tag.WritePrepared(writer.get(), &first));
  EXPECT_TRUE(tag.WritePrepared(writer.get(), &second));
  EXPECT_TRUE(writer->Close());
  EXPECT_EQ(tag.Renders, 1);
  EXPECT_EQ(first.Start, 0);
  EXPECT_EQ(first.End, 299);
  EXPECT_EQ(first.Size, 300);
  EXPECT_EQ(second.Start, 300);
  EXPECT_EQ(second.End, 599);
  const auto bytes = testsupport::ReadBytes(dir / "out.bin");
  EXPECT_EQ(bytes, std::vector<uint8_t>(600, 0x5A));
}

TEST(WritePrepared, NothingRenderedOrNoWriterIsAFailure) {
  TempDir dir;
  ProbeTags tag;  // empty: renders no bytes
  auto writer = CreateBinFileWriter(FileIO_PosixBuffered, 4096);
  // Must come before Open, since it checks a writer that exists but has no file yet.
  EXPECT_FALSE(tag.WritePrepared(writer.get(), nullptr)) << "writer not open";
  ASSERT_TRUE(writer->Open(dir.u16("out.bin"), false));
  // The writer is ready now, so the empty rendering is the only reason left for the failure.
  EXPECT_FALSE(tag.WritePrepared(writer.get(), nullptr));
  EXPECT_FALSE(tag.WritePrepared(nullptr, nullptr));
  EXPECT_TRUE(writer->Close());
  EXPECT_EQ(fs::file_size(dir / "out.bin"), 0u);
}

// On Linux every write to /dev/full fails as if the disk had no space left, which makes this error
// easy to produce. All four ways of writing are tried, because a buffered one may notice the error
// later than a direct one.
TEST(WritePrepared, FailsWhenTheDiskIsFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full missing";
  for (FileIOMode mode : {FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered}) {
    ProbeTags tag;
    ANY_Tags any;
    tag.FromAny(&any);
    tag.Payload.assign(20000, 1);  // more than any write buffer holds
    auto writer = CreateBinFileWriter(mode, 4096);
    ASSERT_TRUE(writer->Open(u"/dev/full", false)) << mode;
    TagRange range{-7, -7, -7};
    EXPECT_FALSE(tag.WritePrepared(writer.get(), &range)) << "mode " << mode;
    // The range is filled in only after a successful write, so the caller's values survive a
    // failed one.
    EXPECT_EQ(range.Start, -7);
    writer->Close();
  }
}
