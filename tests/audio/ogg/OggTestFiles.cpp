/*
 * Makes the Ogg Vorbis sources that the splitter tests cut, and opens Ogg files for them. Each
 * source is a generated wave encoded with fixed options and kept in a build tree folder; the
 * accessors differ only in the length, channels and options they hand to Make.
 */
#include "tests/audio/ogg/OggTestFiles.h"

#include "baselib/text/TextLine.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

namespace oggtest {

namespace {

// Sources are kept in the build tree, so that the test processes that ctest starts one
// after another (and side by side) encode each of them once.
fs::path Make(const std::string& stem, double seconds, int channels, const std::string& options) {
  // Holds what shapes the encoding besides the stem, such as "7.300000/1/-q 5 --downmix". A new
  // setting that changes the output belongs in here too.
  const std::string recipe = std::to_string(seconds) + "/" + std::to_string(channels) + "/" + options;
  const fs::path folder = testsupport::BuildTreeFixture("ogg-sources", stem, recipe, [&](const fs::path& made) {
    const fs::path wav = made / "source.wav";
    if (!oggtools::MakeWave(wav, seconds, 44100, channels) || !oggtools::Encode(wav, made / (stem + ".ogg"), options)) {
      return false;
    }
    // With an error code the removal cannot throw, and a wave left behind does not fail the
    // fixture.
    std::error_code ec;
    fs::remove(wav, ec);
    return true;
  });
  // An empty path tells the caller that the source could not be made.
  return folder.empty() ? folder : folder / (stem + ".ogg");
}

}  // namespace

const SourceKind& Stereo() {
  // These tags differ from those SplitRun writes, so one carried over into a track would show in
  // the comment check.
  static const SourceKind kind{"stereo", 20, 2, "-q 3 -t 'Source Title' -a 'Source Artist' -c 'NOTE=a=b'"};
  return kind;
}
const SourceKind& Mono() {
  // The 2 counts the wave's channels; the encoder mixes them down to one.
  static const SourceKind kind{"mono", 10, 2, "-q 3 --downmix -t Mono"};
  return kind;
}
const SourceKind& Resampled() {
  static const SourceKind kind{"resampled", 10, 2, "-q 3 --resample 48000 -a Resampled"};
  return kind;
}

const SourceKind& Rich() {
  static const SourceKind kind{"rich", 8, 2, "-q 10"};
  return kind;
}

fs::path Encoded(const SourceKind& kind) { return Make(kind.Name, kind.Seconds, kind.Channels, kind.Options); }

// Encoded with Mono's quality so that a track can run on from one into the other, while
// OtherSettings differs in quality to prevent just that.
fs::path SameSettingsOther() { return Make("other", 7.3, 1, "-q 3 --downmix"); }
fs::path OtherSettings() { return Make("other-q5", 7.3, 1, "-q 5 --downmix"); }

std::unique_ptr<OGG_Splitter> OpenOgg(const fs::path& path) {
  auto splitter = std::make_unique<OGG_Splitter>(FileIO_PosixBuffered, OGG_Reader::BufferSize, FileIO_PosixBuffered,
                                                 OGG_Reader::BufferSize);
  // Null means the file did not open, so callers test the pointer before use.
  if (!splitter->Open(testsupport::U16(path.string()))) return nullptr;
  return splitter;
}

std::vector<fs::path> RealWorldFiles() {
  std::vector<fs::path> files;
  for (const char* extension : {".ogg", ".oga"}) {
    for (const std::string& name : testsupport::SharedFixtureNames(extension))
      files.push_back(testsupport::SharedFixtures() / name);
  }
  return files;
}

// Gives the reader's printed report as UTF-8, each line ended by a newline.
std::string ReportText(OGG_Reader& reader, bool checkErrors) {
  TextLine out;
  reader.PrintInfo(&out, checkErrors);
  std::string text;
  for (const std::u16string& line : out.Lines) text += testsupport::U8(line) + "\n";
  return text;
}

}  // namespace oggtest
