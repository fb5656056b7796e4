#include "tests/app/split/AlbumFixture.h"

#include <algorithm>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace albumtest {

using testsupport::Run;
using testsupport::ShellQuote;

const char* const DefaultSheet =
    "PERFORMER \"Band\"\r\n"
    "TITLE \"Disc\"\r\n"
    "FILE \"%AUDIO%\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"One\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Two\"\r\n"
    "    INDEX 00 00:02:15\r\n"
    "    INDEX 01 00:04:15\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Three\"\r\n"
    "    INDEX 01 00:08:33\r\n";

const char* ExtensionOf(Format format) {
  switch (format) {
    case Format::Wave: return "wav";
    case Format::Flac: return "flac";
    case Format::Mp3: return "mp3";
  }
  return "";
}

const char* NameOf(Format format) {
  switch (format) {
    case Format::Wave: return "Wave";
    case Format::Flac: return "Flac";
    case Format::Mp3: return "Mp3";
  }
  return "";
}

namespace {

bool MakeTone(const fs::path& wav, double seconds) {
  const std::string source = "aevalsrc='0.4*sin(2*PI*(300+100*floor(t/2))*t)+0.05*random(1)|0.4*sin(2*PI*(500+50*floor(t/2))*t)':s=44100:d=" +
                             std::to_string(seconds);
  return Run("ffmpeg -v error -y -f lavfi -i " + ShellQuote(source) + " -ac 2 -c:a pcm_s16le " +
             ShellQuote(wav.string()) + " </dev/null")
             .exitCode == 0;
}

bool Encode(const fs::path& wav, const fs::path& out) {
  const std::string ext = out.extension().string();
  if (ext == ".wav") {
    std::error_code error;
    return fs::copy_file(wav, out, fs::copy_options::overwrite_existing, error);
  }
  if (ext == ".flac")
    return Run("flac -s -f -5 --blocksize=4096 -o " + ShellQuote(out.string()) + " " + ShellQuote(wav.string()))
               .exitCode == 0;
  if (ext == ".mp3")
    return Run("lame --quiet -b 128 " + ShellQuote(wav.string()) + " " + ShellQuote(out.string())).exitCode == 0;
  return false;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

bool MakeAudioFile(const fs::path& path, double seconds) {
  const fs::path wav = path.parent_path() / (".tone_" + path.filename().string() + ".wav");
  const bool ok = MakeTone(wav, seconds) && Encode(wav, path);
  std::error_code error;
  fs::remove(wav, error);
  return ok;
}

Album MakeAlbum(const fs::path& folder, Format format, const std::string& sheetText) {
  Album album;
  album.Folder = folder;
  album.Audio = folder / (std::string("album.") + ExtensionOf(format));
  album.Sheet = folder / "album.cue";
  album.SourcePcm = folder / ".source.pcm";
  fs::create_directories(folder);
  const fs::path wav = folder / ".source.wav";
  if (!MakeTone(wav, 12.0) || !Encode(wav, album.Audio)) return album;
  testsupport::WriteText(album.Sheet, ReplaceAll(sheetText, "%AUDIO%", album.Audio.filename().string()));
  testsupport::WriteBytes(album.SourcePcm, DecodePcm(album.Audio));
  std::error_code error;
  fs::remove(wav, error);
  album.Ok = fs::file_size(album.SourcePcm, error) > 0;
  return album;
}

std::vector<uint8_t> DecodePcm(const fs::path& file) {
  const auto result = Run("ffmpeg -v error -i " + ShellQuote(file.string()) + " -f s16le -ac 2 -ar 44100 - </dev/null");
  if (result.exitCode != 0) return {};
  return std::vector<uint8_t>(result.output.begin(), result.output.end());
}

std::vector<uint8_t> DecodeFlac(const fs::path& file) {
  const auto result = Run("flac -s -d -c --force-raw-format --endian=little --sign=signed " + ShellQuote(file.string()));
  if (result.exitCode != 0) return {};
  return std::vector<uint8_t>(result.output.begin(), result.output.end());
}

std::vector<std::string> PacketHashes(const fs::path& file) {
  const auto result = Run("ffprobe -v error -select_streams a -show_packets -show_data_hash md5 -show_entries packet=data_hash -of csv=p=0 " +
                          ShellQuote(file.string()));
  std::vector<std::string> hashes;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) hashes.push_back(line);
  return hashes;
}

std::string MutagenTags(const fs::path& file) {
  const std::string& python = testsupport::MutagenPython();
  if (python.empty()) return {};
  const std::string script =
      "import sys, mutagen\n"
      "f = mutagen.File(sys.argv[1], easy=True)\n"
      "rows = []\n"
      "for k in ('title', 'artist', 'album', 'tracknumber', 'genre', 'date', 'comment'):\n"
      "    if f.tags is not None and k in f.tags: rows.append(k + '=' + '/'.join(f.tags[k]))\n"
      "print('\\n'.join(sorted(rows)))\n";
  return Run(python + " -c " + ShellQuote(script) + " " + ShellQuote(file.string())).output;
}

}  // namespace albumtest
