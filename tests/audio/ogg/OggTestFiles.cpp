#include "tests/audio/ogg/OggTestFiles.h"

#include <functional>
#include <mutex>

#include "baselib/text/TextLine.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace oggtest {

namespace {

// Sources are kept in the build tree, so that the test processes that ctest starts one
// after another (and side by side) encode each of them once.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path f = testsupport::BinaryDir() / "ogg-sources";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

fs::path Make(const std::string& stem, double seconds, int channels, const std::string& options) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // The name tells the settings apart, so a changed recipe makes a new file.
  const std::string recipe = std::to_string(seconds) + "/" + std::to_string(channels) + "/" + options;
  const std::string name = stem + "-" + std::to_string(std::hash<std::string>{}(recipe) % 1000000007u);
  const fs::path ogg = Folder() / (name + ".ogg");
  std::error_code ec;
  if (fs::exists(ogg, ec)) return ogg;
  // Made under a name of this process's own and renamed whole into place.
  testsupport::TempDir work;
  const fs::path wav = work / "source.wav";
  const fs::path part = work / "source.ogg";
  if (!oggtools::MakeWave(wav, seconds, 44100, channels) || !oggtools::Encode(wav, part, options)) return {};
  fs::rename(part, ogg, ec);
  return ec ? fs::path() : ogg;
}

}  // namespace

const SourceKind& Stereo() {
  static const SourceKind kind{"stereo", 20, 2, "-q 3 -t 'Source Title' -a 'Source Artist' -c 'NOTE=a=b'"};
  return kind;
}
const SourceKind& Mono() {
  static const SourceKind kind{"mono", 10, 2, "-q 3 --downmix -t Mono"};
  return kind;
}
const SourceKind& Resampled() {
  static const SourceKind kind{"resampled", 10, 2, "-q 3 --resample 48000 -a Resampled"};
  return kind;
}

fs::path Encoded(const SourceKind& kind) { return Make(kind.Name, kind.Seconds, kind.Channels, kind.Options); }

fs::path SameSettingsOther() { return Make("other", 7.3, 1, "-q 3 --downmix"); }
fs::path OtherSettings() { return Make("other-q5", 7.3, 1, "-q 5 --downmix"); }

std::unique_ptr<OGG_Splitter> OpenOgg(const fs::path& path) {
  auto splitter = std::make_unique<OGG_Splitter>(FileIO_PosixBuffered, OGG_Reader::BufferSize, FileIO_PosixBuffered,
                                                 OGG_Reader::BufferSize);
  if (!splitter->Open(testsupport::U16(path.string()))) return nullptr;
  return splitter;
}

std::string ReportText(OGG_Reader& reader, bool checkErrors) {
  TextLine out;
  reader.PrintInfo(&out, checkErrors);
  std::string text;
  for (const std::u16string& line : out.Lines) text += testsupport::U8(line) + "\n";
  return text;
}

}  // namespace oggtest
