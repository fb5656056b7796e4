/*
 * Builds audio files with command line tools, damages copies of them, and asks the program's own
 * readers what they make of a file. The good sources come first, since the damaged copies are cut
 * or altered from their bytes. The reader helpers each create a fresh reader for the path, so no
 * state passes from one call to the next.
 */
#include "tests/app/report/ReportTree.h"

#include "audio/AudioSplitterFactory.h"
#include "baselib/text/TextLine.h"
#include "tests/common/TestSupport.h"

namespace testsupport {

namespace fs = std::filesystem;

bool MakeGoodSources(const fs::path& folder) {
  const std::string wav = ShellQuote((folder / "good.wav").string());
  // The commands are joined with &&, so the first failure stops the chain and gives the exit code.
  // The FLAC and MP3 files are encoded from the WAVE file that sox has just written, hence the
  // order.
  const std::string command = "sox -R -n -r 44100 -b 16 -c 2 " + wav + " synth 1 pinknoise && flac -s -f -o " +
                              ShellQuote((folder / "good.flac").string()) + " " + wav + " && lame --silent -b 128 " +
                              wav + " " + ShellQuote((folder / "good.mp3").string());
  return Run(command, true).exitCode == 0;
}

void MakeDamagedCopies(const fs::path& sources, const fs::path& folder) {
  std::vector<uint8_t> wave = ReadBytes(sources / "good.wav");
  wave.resize(wave.size() / 2);
  WriteBytes(folder / "damaged.wav", wave);

  std::vector<uint8_t> flac = ReadBytes(sources / "good.flac");
  // XOR with a non-zero value is sure to change the byte, and the file keeps its length.
  flac.at(flac.size() / 2) ^= 0x5A;
  WriteBytes(folder / "damaged.flac", flac);

  std::vector<uint8_t> mp3 = ReadBytes(sources / "good.mp3");
  mp3.resize(mp3.size() / 2 + 7);
  WriteBytes(folder / "damaged.mp3", mp3);

  for (const char* name : {"bad.wav", "bad.flac", "bad.mp3"}) WriteText(folder / name, "This is no audio at all.\n");
}

namespace {

std::unique_ptr<Audio_Splitter> OpenReader(const fs::path& file) {
  const std::u16string path = U16(file.string());
  std::unique_ptr<Audio_Splitter> reader = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
  // A reader that refuses the file is dropped, so callers test one pointer for both "no reader"
  // and "not opened".
  if (reader && !reader->Open(path)) reader.reset();
  return reader;
}

}  // namespace

std::vector<std::u16string> ReaderReport(const fs::path& file, bool checkErrors) {
  std::unique_ptr<Audio_Splitter> reader = OpenReader(file);
  if (!reader) return {};
  TextLine report;
  reader->PrintInfo(&report, checkErrors);
  return report.Lines;
}

std::u16string ReaderRefusal(const fs::path& file) {
  const std::u16string path = U16(file.string());
  // OpenReader can't be used here: it destroys a reader that refused the file, and the reason with
  // it.
  std::unique_ptr<Audio_Splitter> reader = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
  if (!reader || reader->Open(path)) return {};
  return reader->OpenRefusal;
}

bool ReaderFindsDamage(const fs::path& file, bool checkErrors) {
  std::unique_ptr<Audio_Splitter> reader = OpenReader(file);
  // With a null report only the verdict is wanted. A file that can't be opened gives false too,
  // just like an undamaged one.
  return reader && reader->PrintInfo(nullptr, checkErrors);
}

std::string DecodeUtf16(const fs::path& file) {
  return Run("iconv -f UTF-16 -t UTF-8 " + ShellQuote(file.string())).output;
}

}  // namespace testsupport
