// ID3v2 tags written by other programs (mutagen, lame, id3v2, mid3v2) as we read them,
// and our renderings as mutagen reads them.
#include <gtest/gtest.h>

#include "baselib/tags/COMM_Frame.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/NULL_Frame.h"
#include "baselib/tags/TEXT_Frame.h"
#include "baselib/tags/TXXX_Frame.h"
#include "baselib/tags/WXXX_Frame.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U8;
using tagtest::Concat;
namespace fs = std::filesystem;

namespace {

// One line per frame as mutagen sees the ID3v2 tag alone (the ID3v1 record left out).
const char* const MutagenDump =
    "import sys, hashlib\n"
    "from mutagen.id3 import ID3\n"
    "t = ID3(sys.argv[1], translate=False, load_v1=False)\n"
    "print('version %d.%d.%d size %d' % (t.version + (t.size,)))\n"
    "for f in t.values():\n"
    "    p = [f.FrameID]\n"
    "    if hasattr(f, 'encoding'): p.append('enc=%d' % f.encoding)\n"
    "    if hasattr(f, 'lang'): p.append('lang=' + f.lang)\n"
    "    if hasattr(f, 'desc'): p.append('desc=' + f.desc)\n"
    "    if hasattr(f, 'owner'): p.append('owner=' + f.owner)\n"
    "    if hasattr(f, 'url'): p.append('url=' + f.url)\n"
    "    if hasattr(f, 'text'): p.append('text=' + '|'.join(str(x) for x in f.text))\n"
    "    if hasattr(f, 'data'): p.append('data=' + hashlib.md5(f.data).hexdigest()[:8])\n"
    "    print(' '.join(p))\n";

// A file holding a 2.3 tag that mutagen writes with every frame kind, all in one encoding.
fs::path MutagenFile(const TempDir& dir, int encoding) {
  // The encoding is part of the name, so both variants can lie side by side in one directory.
  const fs::path file = dir / ("mutagen" + std::to_string(encoding) + ".mp3");
  // The file has to exist before the tag is saved into it. Zero bytes are enough, as the tests
  // look at the tag and not at audio.
  testsupport::WriteBytes(file, std::vector<uint8_t>(500, 0));
  // Backslashes are doubled so that Python and not the C++ compiler expands the escapes. The title
  // differs because Latin-1 has no code for the Polish letters used with UTF-16. Saving with
  // v2_version=3 matters, since mutagen writes 2.4 by default and the frames of such a tag would
  // not be read.
  const std::string script =
      "import sys\n"
      "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TCON, COMM, TXXX, WXXX, PRIV, APIC\n"
      "e = int(sys.argv[2])\n"
      "title = 'Titel \\u0141\\u00f3d\\u017a' if e == 1 else 'Titel Caf\\u00e9'\n"
      "t = ID3()\n"
      "t.add(TIT2(encoding=e, text=title))\n"
      "t.add(TPE1(encoding=e, text='Artist'))\n"
      "t.add(TALB(encoding=e, text='Album'))\n"
      "t.add(TRCK(encoding=e, text='3/12'))\n"
      "t.add(TYER(encoding=e, text='1999'))\n"
      "t.add(TCON(encoding=e, text='(17)Rock'))\n"
      "t.add(COMM(encoding=e, lang='deu', desc='d', text='Kommentar'))\n"
      "t.add(TXXX(encoding=e, desc='key', text='value'))\n"
      "t.add(WXXX(encoding=e, desc='home', url='http://x.example/'))\n"
      "t.add(PRIV(owner='owner', data=b'\\x00\\x01\\x02'))\n"
      "t.add(APIC(encoding=e, mime='image/png', type=3, desc='cover', data=b'\\x89PNG' + bytes(300)))\n"
      "t.save(sys.argv[1], v2_version=3)\n";
  tagtest::RunMutagen(script, {file.string(), std::to_string(encoding)});
  return file;
}

// A file that cannot be opened gives false, the same as a file without a tag. The range may be
// left out by callers that want the frames alone.
bool ReadFrom(ID3v2_Tags& tag, const fs::path& file, TagRange* range = nullptr) {
  auto reader = tagtest::OpenReader(file);
  return reader && tag.Read(reader.get(), range, TagDirection::Forward, 1024);
}

// Frames of another class count as missing too, and the marker makes a failed comparison readable.
std::u16string Text(const ID3v2_Tags& tag, const char* id) {
  const auto* frame = dynamic_cast<const TEXT_Frame*>(tag.FindFrame(id));
  return frame && frame->GetText() ? *frame->GetText() : u"<missing>";
}

}  // namespace

TEST(ID3v2Tools, ReadsEveryFrameKindMutagenWrites) {
  REQUIRE_MUTAGEN();
  TempDir dir;
  // Encoding 0 is Latin-1 and 1 is UTF-16 with a byte order mark; the same values must come out of
  // both.
  for (int encoding : {0, 1}) {
    SCOPED_TRACE(encoding ? "UTF-16" : "Latin-1");
    const fs::path file = MutagenFile(dir, encoding);
    ID3v2_Tags tag;
    TagRange range;
    ASSERT_TRUE(ReadFrom(tag, file, &range));
    const bool unicode = encoding == 1;
    EXPECT_EQ(range.Start, 0);
    // Six text frames and one each of COMM, TXXX, WXXX, PRIV and APIC. The count is asserted
    // because a dropped frame would make the lookups below fail one by one.
    ASSERT_EQ(tag.FrameCount(), 11);
    for (const char* id : {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON"}) {
      const auto* frame = dynamic_cast<const TEXT_Frame*>(tag.FindFrame(id));
      ASSERT_NE(frame, nullptr) << id;
      EXPECT_EQ(frame->GetUnicode(), unicode) << id;
    }
    EXPECT_EQ(Text(tag, "TIT2"), unicode ? u"Titel \u0141\u00F3d\u017A" : u"Titel Caf\u00E9");
    EXPECT_EQ(Text(tag, "TRCK"), u"3/12");
    // The frame keeps the text as written; the number is taken off in ToAny, where the genre is
    // Rock.
    EXPECT_EQ(Text(tag, "TCON"), u"(17)Rock");

    const auto* comm = dynamic_cast<const COMM_Frame*>(tag.FindFrame("COMM"));
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(comm->GetLanguage(), std::u16string(u"deu"));
    EXPECT_EQ(comm->GetDescription(), std::u16string(u"d"));
    EXPECT_EQ(comm->GetText(), std::u16string(u"Kommentar"));
    const auto* txxx = dynamic_cast<const TXXX_Frame*>(tag.FindFrame("TXXX"));
    ASSERT_NE(txxx, nullptr);
    EXPECT_EQ(txxx->GetDescription(), std::u16string(u"key"));
    EXPECT_EQ(txxx->GetValue(), std::u16string(u"value"));
    const auto* wxxx = dynamic_cast<const WXXX_Frame*>(tag.FindFrame("WXXX"));
    ASSERT_NE(wxxx, nullptr);
    EXPECT_EQ(wxxx->GetDescription(), std::u16string(u"home"));
    EXPECT_EQ(wxxx->GetURL(), std::u16string(u"http://x.example/"));
    const auto* priv = dynamic_cast<const NULL_Frame*>(tag.FindFrame("PRIV"));
    ASSERT_NE(priv, nullptr);
    // The length is given because the data has zero bytes in it: five letters, the separator and
    // three bytes of data make 9.
    EXPECT_EQ(priv->GetRawData(), std::string("owner\0\x00\x01\x02", 9));
    const auto* apic = dynamic_cast<const NULL_Frame*>(tag.FindFrame("APIC"));
    ASSERT_NE(apic, nullptr);
    // Byte 0 is the encoding, so the type starts at 1; ten bytes cover its nine letters and the
    // terminator.
    EXPECT_EQ(apic->GetRawData().substr(1, 10), std::string("image/png\0", 10));

    const ANY_Tags any = tag.ToAny();
    // The number before the slash in 3/12 is the track, and the total is dropped.
    EXPECT_EQ(any.Track, 3);
    EXPECT_EQ(any.Year, 1999);
    EXPECT_EQ(any.Genre, u"Rock");
    EXPECT_EQ(any.Artist, u"Artist");
    EXPECT_EQ(any.Comment, u"Kommentar");
  }
}

TEST(ID3v2Tools, WhatWeReadAndWriteBackMutagenReadsUnchanged) {
  REQUIRE_MUTAGEN();
  TempDir dir;
  for (int encoding : {0, 1}) {
    const fs::path source = MutagenFile(dir, encoding);
    ID3v2_Tags tag;
    ASSERT_TRUE(ReadFrom(tag, source));
    // The second pass writes over the copy of the first, so each comparison must come directly
    // after its own write.
    const fs::path copy = dir / "copy.mp3";
    ASSERT_TRUE(tagtest::WriteTagFile(tag, copy));
    // The dump holds version, total size, encodings and a digest of binary data. Equal dumps
    // therefore also show that the padding was kept: the tag is written at the size it was read
    // with.
    const std::string before = tagtest::RunMutagen(MutagenDump, {source.string()});
    // Two failed runs could return equal output; seeing the picture frame proves that the dump has
    // content.
    EXPECT_NE(before.find("APIC enc="), std::string::npos) << before;
    EXPECT_EQ(tagtest::RunMutagen(MutagenDump, {copy.string()}), before);
  }
}

TEST(ID3v2Tools, MutagenReadsOurRendering) {
  REQUIRE_MUTAGEN();
  TempDir dir;
  ANY_Tags any;
  any.Track = 5;
  any.Year = 2011;
  any.Title = u"Titl\u00E9";
  any.Artist = u"Artist";
  any.Album = u"Album";
  any.Genre = u"Rock & Roll";
  any.Comment = u"A comment";
  for (uint8_t unicode : {0, 1}) {
    // The choice has to be set before FromAny, which hands it to the frames it makes.
    any.Unicode = unicode;
    ID3v2_Tags tag;
    tag.FromAny(&any);
    // FromAny has no user-defined text, so this frame is added by hand and comes last in the dump.
    // Its arguments are the value first, then the description.
    tag.AddTextFrame("TXXX", u"v", u"k");
    const fs::path file = dir / "ours.mp3";
    ASSERT_TRUE(tagtest::WriteTagFile(tag, file));
    const std::string enc = unicode ? "enc=1" : "enc=0";
    // Mutagen lists the frames in the order of the file, so this checks the order as well. The
    // size of 8192 is the whole tag with header and padding. The comment was given neither
    // language nor description, and reads back as ENG with an empty description. The accented
    // letter is compared in the UTF-8 that Python prints.
    EXPECT_EQ(tagtest::RunMutagen(MutagenDump, {file.string()}),
              "version 2.3.0 size 8192\n"
              "TRCK " + enc + " text=05\n"
              "TYER " + enc + " text=2011\n"
              "TIT2 " + enc + " text=Titl\xC3\xA9\n"
              "TPE1 " + enc + " text=Artist\n"
              "TALB " + enc + " text=Album\n"
              "TCON " + enc + " text=Rock & Roll\n"
              "COMM " + enc + " lang=ENG desc= text=A comment\n"
              "TXXX " + enc + " desc=k text=v\n");
  }
}

TEST(ID3v2Tools, ReadsWhatLameWrites) {
  REQUIRE_TOOL("lame");
  REQUIRE_TOOL("sox");
  TempDir dir;
  // The artist is passed to the command in UTF-8 and has a letter outside ASCII, which tests the
  // encoding lame picks for it as well as our decoding.
  const fs::path mp3 = tagtest::MakeMp3(dir.path(), "l.mp3",
                                        "--add-id3v2 --tt 'Lame Title' --ta 'Lame \xC3\x84rtist' --tl Alb "
                                        "--ty 2004 --tn 4/10 --tg Rock --tc comment");
  ASSERT_FALSE(mp3.empty());
  ID3v2_Tags tag;
  ASSERT_TRUE(ReadFrom(tag, mp3));
  EXPECT_EQ(Text(tag, "TIT2"), u"Lame Title");
  EXPECT_EQ(Text(tag, "TPE1"), u"Lame \u00C4rtist");
  const ANY_Tags any = tag.ToAny();
  // Lame was given 4/10, and ToAny takes the part before the slash.
  EXPECT_EQ(any.Track, 4);
  EXPECT_EQ(any.Year, 2004);
  EXPECT_EQ(any.Album, u"Alb");
  EXPECT_EQ(any.Genre, u"Rock");
  EXPECT_EQ(any.Comment, u"comment");
  // Lame adds this frame by itself, as none of the options above asks for it.
  EXPECT_NE(tag.FindFrame("TSSE"), nullptr);
}

TEST(ID3v2Tools, ReadsWhatId3v2Writes) {
  REQUIRE_TOOL("id3v2");
  REQUIRE_TOOL("lame");
  REQUIRE_TOOL("sox");
  TempDir dir;
  // No tag options are passed to the encoder, so the values checked below come from the id3v2
  // command that follows.
  const fs::path mp3 = tagtest::MakeMp3(dir.path(), "i.mp3", "");
  ASSERT_FALSE(mp3.empty());
  // The exit code is asserted so that a failed command is not mistaken for a fault in reading.
  ASSERT_EQ(testsupport::Run("id3v2 -t 'Id3v2 Title' -a 'Id3v2 Artist' -A Album -y 2005 -T 6 -c 'id3lib comment' -g 17 " +
                             ShellQuote(mp3.string()))
                .exitCode,
            0);
  ID3v2_Tags tag;
  ASSERT_TRUE(ReadFrom(tag, mp3));
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Title, u"Id3v2 Title");
  EXPECT_EQ(any.Artist, u"Id3v2 Artist");
  EXPECT_EQ(any.Album, u"Album");
  EXPECT_EQ(any.Year, 2005);
  EXPECT_EQ(any.Track, 6);
  EXPECT_EQ(any.Genre, u"(17)") << "a number alone stays as written";
  EXPECT_EQ(any.Comment, u"id3lib comment");
}

TEST(ID3v2Tools, TakesOnlyTheExtentOfWhatMid3v2Writes) {
  REQUIRE_TOOL("mid3v2");
  REQUIRE_MUTAGEN();
  TempDir dir;
  const fs::path file = dir / "m.mp3";
  testsupport::WriteBytes(file, std::vector<uint8_t>(300, 0));
  ASSERT_EQ(testsupport::Run("mid3v2 -t 'Mid Title' -a 'Mid Artist' " + ShellQuote(file.string())).exitCode, 0);
  // The version and size come from mutagen's own reading, so the extent is checked against a
  // second program and not against a constant.
  const std::string dump = tagtest::RunMutagen(MutagenDump, {file.string()});
  // Searching backwards from position 0 can match there alone, which makes this a test for the
  // prefix. It also secures the next line, which relies on that text being in place.
  ASSERT_EQ(dump.rfind("version 2.4.0 size ", 0), 0u) << dump;
  // The prefix is 19 characters long, so the number starts at 19, and the conversion stops at the
  // line feed after it.
  const int64_t size = std::stoll(dump.substr(19));
  ID3v2_Tags tag;
  TagRange range;
  ASSERT_TRUE(ReadFrom(tag, file, &range));
  EXPECT_EQ(range.Start, 0);
  // Mutagen counts the header in its size, and so does the range, so the two compare without a
  // correction.
  EXPECT_EQ(range.Size, size);
  EXPECT_EQ(tag.FrameCount(), 0) << "2.4 frames follow other rules";
  // With no frames read, the conversion yields an empty record even though the tag was found.
  EXPECT_TRUE(tag.ToAny().IsEmpty());
}
