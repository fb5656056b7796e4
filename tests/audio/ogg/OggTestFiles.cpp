#include "tests/audio/ogg/OggTestFiles.h"

#include <map>
#include <mutex>

#include "baselib/text/TextLine.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace oggtest {

namespace {

// One folder for the whole test program, so every source is encoded once.
const fs::path& Folder() {
  static testsupport::TempDir dir;
  return dir.path();
}

fs::path Make(const std::string& stem, double seconds, int channels, const std::string& options) {
  static std::mutex lock;
  static std::map<std::string, fs::path> made;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = made.find(stem); it != made.end()) return it->second;
  const fs::path wav = Folder() / (stem + ".wav");
  const fs::path ogg = Folder() / (stem + ".ogg");
  fs::path result;
  if (oggtools::MakeWave(wav, seconds, 44100, channels) && oggtools::Encode(wav, ogg, options)) result = ogg;
  std::error_code ec;
  fs::remove(wav, ec);
  made[stem] = result;
  return result;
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
