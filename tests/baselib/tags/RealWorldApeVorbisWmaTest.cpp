// The shared real-world files: their APE tags, Vorbis comments (FLAC and Ogg) and WMA
// objects read without a crash and as mutagen reads them (skipped when the folder is
// absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "baselib/StringHelpers.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/Vorbis_Tags.h"
#include "baselib/tags/WMA_Tags.h"
#include "tests/baselib/tags/ContainerBytes.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::U8;
namespace fs = std::filesystem;

namespace {

// Gives an empty list when the shared folder is absent, which the caller turns into a skipped
// test. Extensions are compared as written, dot included and case-sensitive, so "X.MP3" is not
// picked up by ".mp3".
std::vector<fs::path> FixtureFiles(const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  const fs::path dir = testsupport::SharedFixtures();
  if (dir.empty()) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) {
      files.push_back(entry.path());
    }
  }
  // A directory is listed in no particular order; sorting keeps the compared texts in the same
  // order from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Strings(const std::vector<fs::path>& files) {
  std::vector<std::string> paths;
  for (const fs::path& f : files) paths.push_back(f.string());
  return paths;
}

// Gives the lower-case digits without separators that Python's bytes.hex() prints, so binary
// values compare as text: the bytes 0x0A 0xFF become "0aff".
std::string Hex(const std::string& bytes) {
  std::string hex;
  char two[3];
  // The loop variable must be unsigned. A negative char would be widened to a negative int, and
  // 0xFF would print as ffffffff instead of ff, cut short by the three-byte buffer.
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return hex;
}

// Text up to its first 0 character, as our tag classes keep a text value.
const char* const FirstValue = "def first(s):\n    return s.split('\\0')[0]\n";

// Prints one line per item with key, kind and value, where kind 1 is binary and goes out as hex. A
// file whose tag cannot be read prints "none", the same word OurApeView uses. The script calls
// first(), so it runs only with FirstValue put in front of it.
const char* const MutagenApeView =
    "import sys\n"
    "from mutagen.apev2 import APEv2\n"
    "for path in sys.argv[1:]:\n"
    "    print('file', path.rsplit('/', 1)[-1])\n"
    "    try:\n"
    "        t = APEv2(path)\n"
    "    except Exception:\n"
    "        print('none')\n"
    "        continue\n"
    "    for k in t.keys():\n"
    "        v = t[k]\n"
    "        print(k, v.kind, v.value.hex() if v.kind == 1 else first(v.value))\n";

// Builds the same text as MutagenApeView for one file, down to the spaces and the order of the
// items, since the two are compared as plain strings.
std::string OurApeView(const fs::path& file) {
  std::string view = "file " + file.filename().string() + "\n";
  auto reader = tagtest::OpenReader(file);
  APE_Tags tag;
  // An APE footer is 32 bytes long, so the first attempt is where it starts when the tag ends the
  // file. The 1024 steps backward also reach a footer with an ID3v1 record of 128 bytes behind it.
  // A file shorter than 32 bytes is turned away before the seek could go negative.
  if (!reader || reader->Size < 32 || !reader->Seek(reader->Size - 32, 0) ||
      !tag.Read(reader.get(), nullptr, TagDirection::Backward, 1024)) {
    return view + "none\n";
  }
  for (int32_t i = 0; i < tag.GetItemCount(); ++i) {
    const int32_t type = tag.GetType(i);
    view += U8(*tag.GetKey(i)) + " " + std::to_string(type) + " " +
            (type == APE_Tags::BinaryItem ? Hex(*tag.GetBytes(i)) : U8(*tag.GetValue(i))) + "\n";
  }
  return view;
}

// The extension picks the mutagen class, as OurVorbisView does for its own two paths. Names are
// put in upper case here but printed unchanged on our side, so the comparison also requires
// GetName to give them in upper case.
const char* const MutagenVorbisView =
    "import sys\n"
    "import mutagen.flac, mutagen.oggvorbis\n"
    "for path in sys.argv[1:]:\n"
    "    print('file', path.rsplit('/', 1)[-1])\n"
    "    kind = mutagen.flac.FLAC if path.endswith('.flac') else mutagen.oggvorbis.OggVorbis\n"
    "    try:\n"
    "        tags = kind(path).tags\n"
    "    except Exception:\n"
    "        tags = None\n"
    "    if tags is None:\n"
    "        print('none')\n"
    "        continue\n"
    "    print('vendor', first(tags.vendor))\n"
    "    for k, v in tags: print(k.upper() + '=' + first(v))\n";

// A FLAC file is read in place, from the block found in its bytes. The comment of an Ogg file is
// first taken out of its pages, because a packet may be split by page headers, and then read from
// a temporary file of its own.
std::string OurVorbisView(const fs::path& file) {
  std::string view = "file " + file.filename().string() + "\n";
  const auto bytes = testsupport::ReadBytes(file);
  Vorbis_Tags tag;
  auto reader = tagtest::OpenReader(file);
  bool ok = false;
  if (file.extension() == ".flac") {
    // Type 4 is the Vorbis comment among the FLAC metadata blocks. ReadBlock is told the length of
    // the block, and a file without such a block ends as "none".
    const auto place = tagtest::FindFlacBlock(bytes, 4);
    ok = place && reader->Seek(place->Start, 0) && tag.ReadBlock(reader.get(), nullptr, place->Length);
  } else {
    const auto body = tagtest::OggVorbisCommentBody(bytes);
    // Must be declared before bodyReader, so that the reader is gone when the folder is removed.
    testsupport::TempDir dir;
    auto bodyReader = tagtest::ReaderOver(dir.path(), body);
    // The extracted body starts with the comment itself, so one attempt at the beginning is enough
    // and no search is wanted.
    ok = !body.empty() && tag.Read(bodyReader.get(), nullptr, TagDirection::Here, 0);
  }
  if (!ok) return view + "none\n";
  view += "vendor " + U8(tag.GetVendor()) + "\n";
  for (int32_t i = 0; i < tag.GetCommentCount(); ++i) view += U8(*tag.GetName(i)) + "=" + U8(*tag.GetValue(i)) + "\n";
  return view;
}

// Only the two objects our class reads: mutagen's parse of the header, object by object.
const char* const MutagenWmaView =
    "import sys\n"
    "from mutagen.asf import ASFInfo\n"
    "from mutagen.asf._objects import HeaderObject, ContentDescriptionObject as CD, \\\n"
    "    ExtendedContentDescriptionObject as ECD\n"
    "class Holder: pass\n"
    "for path in sys.argv[1:]:\n"
    "    print('file', path.rsplit('/', 1)[-1])\n"
    "    h = Holder(); h._tags = {}; h.info = ASFInfo()\n"
    "    HeaderObject.parse_full(h, open(path, 'rb'))\n"
    "    for name, value in h._tags.get(CD.GUID, []):\n"
    "        if value.value: print('cd', name, first(value.value))\n"
    "    for name, value in h._tags.get(ECD.GUID, []):\n"
    "        v = value.value\n"
    "        if not name: continue\n"
    "        if value.TYPE == 0: v = first(v)\n"
    "        elif value.TYPE == 1: v = v.hex()\n"
    "        else: v = int(v)\n"
    "        print('ecd', name, value.TYPE, v)\n";

// Prints the described fields first and the extended descriptors after them, in the order
// MutagenWmaView goes through its two lists.
std::string OurWmaView(const fs::path& file) {
  std::string view = "file " + file.filename().string() + "\n";
  auto reader = tagtest::OpenReader(file);
  WMA_Tags tag;
  // The script never prints "unread", so a file our class cannot read always shows up as a
  // difference instead of passing quietly.
  if (!reader || !tag.Read(reader.get(), nullptr, TagDirection::Forward, 1 << 20)) return view + "unread\n";
  // The order of the rows is the order in which mutagen lists these five values. The pointers
  // refer into the tag, which outlives the loop below.
  const std::pair<const char*, const std::u16string*> fields[] = {{"Title", &tag.GetTitle()},
                                                                  {"Author", &tag.GetAuthor()},
                                                                  {"Copyright", &tag.GetCopyright()},
                                                                  {"Description", &tag.GetDescription()},
                                                                  {"Rating", &tag.GetRating()}};
  // An empty field and one of length 0 both read as empty text: only those with text
  // are compared.
  for (const auto& [name, text] : fields) {
    if (!text->empty()) view += std::string("cd ") + name + " " + U8(*text) + "\n";
  }
  // The type number selects the form of the value: text as it is, bytes as hex and the rest as a
  // decimal number. A flag is reduced to 0 or 1, because the script prints int(True) as 1 whatever
  // nonzero number was stored.
  for (int32_t i = 0; i < tag.GetDescriptorCount(); ++i) {
    const WMA_Tags::Descriptor* d = tag.GetDescriptor(i);
    view += "ecd " + U8(d->Name) + " " + std::to_string(d->Type) + " ";
    if (d->Type == WMA_Tags::StringType) view += U8(d->Text);
    else if (d->Type == WMA_Tags::BytesType) view += Hex(std::string(d->Bytes.begin(), d->Bytes.end()));
    else view += std::to_string(d->Type == WMA_Tags::BoolType ? (d->Number != 0) : d->Number);
    view += "\n";
  }
  return view;
}

// Runs mutagen once over all files and compares the joined texts, so both sides have to see the
// files in the same order. A skip in here only leaves this function; the tests have nothing after
// the call, so nothing runs on by mistake.
void CompareWithMutagen(const std::vector<fs::path>& files, const char* script,
                        const std::function<std::string(const fs::path&)>& ours) {
  if (files.empty()) GTEST_SKIP() << "no real-world files";
  if (tagtest::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing";
  // FirstValue defines the first() that all three scripts call, so it has to precede them.
  const std::string expected = tagtest::RunMutagen(std::string(FirstValue) + script, Strings(files));
  std::string actual;
  for (const fs::path& file : files) actual += ours(file);
  EXPECT_EQ(actual, expected);
}

}  // namespace

// The extensions include .mp3 because an APE tag can stand at the end of an MP3 file too.
TEST(RealWorldTags, ApeTagsReadAsMutagenReadsThem) {
  CompareWithMutagen(FixtureFiles({".mp3", ".mpc", ".wv", ".ape", ".tta"}), MutagenApeView, OurApeView);
}

TEST(RealWorldTags, VorbisCommentsReadAsMutagenReadsThem) {
  CompareWithMutagen(FixtureFiles({".flac", ".ogg"}), MutagenVorbisView, OurVorbisView);
}

TEST(RealWorldTags, WmaObjectsReadAsMutagenReadsThem) {
  CompareWithMutagen(FixtureFiles({".wma", ".asf"}), MutagenWmaView, OurWmaView);
}
