// The shared real-world files: every ID3 tag in them reads without a crash and as mutagen
// reads it (skipped when the folder is absent).
#include <gtest/gtest.h>

#include <map>

#include "baselib/StringHelpers.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TEXT_Frame.h"
#include "baselib/tags/TagError.h"
#include "platform/Format.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::U8;
namespace fs = std::filesystem;

namespace {

// The tags as mutagen reads them, one canonical line each: the ID3v2 header, the first
// text frame of every identifier (2.3 tags only, sorted), the ID3v1 record.
const char* const MutagenView =
    "import sys\n"
    "from mutagen.id3 import ID3, ParseID3v1\n"
    "for path in sys.argv[1:]:\n"
    "    print('file', path.rsplit('/', 1)[-1])\n"
    "    try:\n"
    "        t = ID3(path, translate=False, load_v1=False)\n"
    "        print('v2 %d.%d size %d' % (t.version[1], t.version[2], t.size))\n"
    "        if t.version[1] == 3:\n"
    "            first = {}\n"
    "            for f in t.values():\n"
    "                if f.FrameID[0] == 'T' and f.FrameID != 'TXXX' and f.FrameID not in first:\n"
    "                    first[f.FrameID] = str(f.text[0]) if f.text else ''\n"
    "            for k in sorted(first): print('T', k, first[k])\n"
    "    except Exception as e:\n"
    "        # no header, or one whose size runs past the end of the file\n"
    "        print('v2 none')\n"
    "    data = open(path, 'rb').read()[-128:]\n"
    "    v1 = ParseID3v1(data) if len(data) == 128 else None\n"
    "    if not v1:\n"
    "        print('v1 none')\n"
    "    else:\n"
    "        g = lambda k: str(v1[k].text[0]) if k in v1 else ''\n"
    "        genre = v1['TCON'].genres[0] if 'TCON' in v1 else ''\n"
    "        print('v1', '|'.join([g('TIT2'), g('TPE1'), g('TALB'), g('TDRC'), g('COMM'), g('TRCK'), genre]))\n";

// Writes the same lines as MutagenView for one file: the name, the ID3v2 header with its text
// frames, then the ID3v1 record. Both parts are tried whatever the other gave, as a file can have
// either, both or none.
std::string OurView(const fs::path& file) {
  std::string view = "file " + file.filename().string() + "\n";
  auto reader = tagtest::OpenReader(file);
  if (!reader) return view + "cannot open\n";
  ID3v2_Tags v2;
  TagRange range;
  bool found = false;
  // A refused tag becomes a line of the view instead of ending the test, and the ID3v1 part below
  // is still read. KnownDifferences relies on the exact wording of this line.
  try {
    found = v2.Read(reader.get(), &range, TagDirection::Forward, 1024);
  } catch (const TagError& e) {
    view += std::string("v2 throws ") + e.what() + "\n";
  }
  if (found) {
    // Version and revision are bytes 3 and 4 of the ID3v2 header, behind the letters ID3. They are
    // taken from the file again, so that they do not depend on what the tag class says about
    // itself.
    uint8_t header[10] = {};
    reader->Seek(range.Start, 0);
    reader->Read(header, 10);
    // The script has no " at " part, so a tag that our forward search finds anywhere but at the
    // start of the file counts as a difference.
    view += "v2 " + std::to_string(header[3]) + "." + std::to_string(header[4]) + " size " +
            std::to_string(range.Size) + (range.Start != 0 ? " at " + std::to_string(range.Start) : "") + "\n";
    // An ordered map, because the script prints its frames sorted by identifier.
    std::map<std::string, std::string> first;
    for (int32_t i = 0; i < v2.FrameCount(); ++i) {
      // Gives null for frames that are not text frames, and those are left out of the view.
      const auto* text = dynamic_cast<const TEXT_Frame*>(v2.GetFrame(i));
      const std::string id(v2.GetFrame(i)->GetFrameID());
      // Only the first frame of an identifier counts, as in the script. A frame without text is
      // shown with an empty value, not dropped.
      if (text && id != "TXXX" && !first.count(id)) first[id] = text->GetText() ? U8(*text->GetText()) : "";
    }
    for (const auto& [id, text] : first) view += "T " + id + " " + text + "\n";
  } else if (view.find("throws") == std::string::npos) {
    // Written only when nothing was thrown; a refused tag has its "v2 throws" line already and
    // must not get a second one.
    view += "v2 none\n";
  }

  ID3v1_Tags v1;
  // Starts at the end of the file and goes backward. A record that closes the file begins 128
  // bytes before that and is met on the 129th attempt.
  reader->Seek(reader->Size, 0);
  if (!v1.Read(reader.get(), &range, TagDirection::Backward, 1024)) return view + "v1 none\n";
  // End is the last byte of the record, so it equals Size - 1 for one that closes the file. The
  // script looks at the last 128 bytes only, so a record found further forward adds this line and
  // makes the views differ.
  if (range.End != reader->Size - 1) view += "v1 at " + std::to_string(range.Start) + "\n";
  const ANY_Tags any = v1.ToAny();
  // Both an unset number, which is -1, and a 0 print as nothing, matching the empty string the
  // script uses for a missing value.
  auto number = [](int32_t n) { return n > 0 ? std::to_string(n) : std::string(); };
  // mutagen drops the blanks around ID3v1 texts; the record keeps them.
  auto text = [](std::u16string t) {
    TrimBlanks(t);
    return U8(t);
  };
  // The order must stay that of the script's join: title, artist, album, year, comment, track,
  // genre.
  return view + "v1 " + text(any.Title) + "|" + text(any.Artist) + "|" + text(any.Album) + "|" + number(any.Year) + "|" +
         text(any.Comment) + "|" + number(any.Track) + "|" + U8(any.Genre) + "\n";
}

// Splits a view into one block per file, keyed by the file name.
std::map<std::string, std::string> ByFile(const std::string& view) {
  std::map<std::string, std::string> blocks;
  std::string current;
  size_t start = 0;
  while (start < view.size()) {
    const size_t end = view.find('\n', start);
    const std::string line = view.substr(start, end - start);
    // Asking rfind for position 0 tests the beginning of the line only. The name follows the five
    // characters of "file ".
    if (line.rfind("file ", 0) == 0) current = line.substr(5);
    blocks[current] += line + "\n";
    // A last line without a line break has been stored above with the break added, and there is
    // nowhere further to go.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return blocks;
}

// Where we read otherwise than mutagen, by design: what we read instead.
const std::map<std::string, std::string> KnownDifferences = {
    // Unsynchronised 2.3 tags are refused with the program's text.
    {"unsynch.id3",
     "file unsynch.id3\n"
     "v2 throws [ID3v2_Tags::Read] Unsynchronisation scheme in not supported by ID3v2_Tags class!\n"
     "v1 none\n"},
    {"id3v23-unsync.mp3",
     "file id3v23-unsync.mp3\n"
     "v2 throws [ID3v2_Tags::Read] Unsynchronisation scheme in not supported by ID3v2_Tags class!\n"
     "v1 none\n"},
    // Of a 2.4 tag only the extent is taken; mutagen refuses its extended header.
    {"extended-header.mp3", "file extended-header.mp3\nv2 4.0 size 159\nv1 none\n"},
};

}  // namespace

// Mutagen runs once for all files, and the result is split by name so that each file is compared,
// and reported, on its own.
TEST(RealWorldTags, ReadAsMutagenReadsThem) {
  const fs::path folder = testsupport::SharedFixtures();
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no real-world fixtures";
  REQUIRE_MUTAGEN();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".id3" || ext == ".mp3") files.push_back(entry.path().string());
  }
  // Fixes the order of the files, which a directory listing does not promise.
  std::sort(files.begin(), files.end());
  if (files.empty()) GTEST_SKIP() << "no ID3 files";

  const auto theirs = ByFile(tagtest::RunMutagen(MutagenView, files));
  for (const std::string& file : files) {
    const std::string name = fs::path(file).filename().string();
    const std::string ours = OurView(file);
    const auto known = KnownDifferences.find(name);
    // A listed file is checked in two ways: we must still read it as recorded, and mutagen must
    // still read it differently. The second check uncovers an entry that has become needless, for
    // instance after a change in mutagen.
    if (known != KnownDifferences.end()) {
      EXPECT_EQ(ours, known->second);
      EXPECT_NE(theirs.at(name), known->second) << name << " is no longer a difference";
    } else {
      // Stops here when mutagen printed nothing for the file, because at() below would throw on a
      // missing name.
      ASSERT_TRUE(theirs.count(name)) << name;
      EXPECT_EQ(ours, theirs.at(name));
    }
  }
}
