/*
 * Moves tag data between memory, temporary files and outside programs for the tag tests. Byte
 * vectors joined with Ascii and Concat go into a file and come back as an open reader, while tags
 * go the other way, as rendered bytes, a written file or report text. The shell helpers run
 * Python, sox and lame on quoted paths. Failures to open, write or encode come back as a null
 * reader, false or an empty path, so the caller has to check.
 */
#include "tests/baselib/tags/TagTestFiles.h"

#include "baselib/text/TextLine.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"

namespace tagtest {

using testsupport::Run;
using testsupport::ShellQuote;

std::unique_ptr<CBinFileReader> OpenReader(const fs::path& file, FileIOMode mode) {
  auto reader = CreateBinFileReader(mode, 4096);
  if (!reader || !reader->Open(FromUtf8(file.string()), false)) return nullptr;
  return reader;
}

std::unique_ptr<CBinFileReader> ReaderOver(const fs::path& folder, const std::vector<uint8_t>& bytes,
                                           const std::string& name) {
  const fs::path file = folder / name;
  testsupport::WriteBytes(file, bytes);
  return OpenReader(file);
}

std::vector<uint8_t> Rendered(Base_Container& tag) {
  if (!tag.IsPrepared()) tag.PrepareData();
  const uint8_t* data = tag.GetData();
  // Copies the bytes out of the tag; null data gives an empty vector.
  return data ? std::vector<uint8_t>(data, data + tag.GetDataLength()) : std::vector<uint8_t>();
}

bool WriteTagFile(Base_Tags& tag, const fs::path& file) {
  auto writer = CreateBinFileWriter(FileIO_PosixBuffered, 4096);
  if (!writer || !writer->Open(FromUtf8(file.string()), false)) return false;
  const bool written = tag.WritePrepared(writer.get(), nullptr);
  // Close stands first so that the file is closed even when the write failed; a failing Close also
  // makes the result false.
  return writer->Close() && written;
}

std::string Report(const Base_Container& tag) {
  TextLine out;
  tag.PrintInfo(&out);
  std::string text;
  for (const std::u16string& line : out.Lines) text += ToUtf8(line) + "\n";
  return text;
}

const std::string& MutagenPython() { return testsupport::MutagenPython(); }

std::string RunMutagen(const std::string& script, const std::vector<std::string>& args) {
  std::string line = MutagenPython() + " -c " + ShellQuote(script);
  for (const std::string& arg : args) line += " " + ShellQuote(arg);
  // The exit code is dropped, so a failing script shows only in its output.
  return Run(line).output;
}

fs::path MakeMp3(const fs::path& folder, const std::string& name, const std::string& lameOptions) {
  const fs::path wav = folder / (name + ".wav"), mp3 = folder / name;
  if (Run("sox -n -r 44100 -c 2 -b 16 " + ShellQuote(wav.string()) + " synth 0.3 sine 440 2>/dev/null").exitCode != 0) {
    return {};
  }
  // lameOptions goes in unquoted so that it can hold several options.
  if (Run("lame --quiet " + lameOptions + " " + ShellQuote(wav.string()) + " " + ShellQuote(mp3.string())).exitCode != 0) {
    return {};
  }
  return mp3;
}

std::vector<uint8_t> Ascii(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace tagtest
