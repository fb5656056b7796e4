/*
 * Synthesizes a tone in memory, wraps it in a WAVE header and has command-line encoders turn it
 * into the test audio, then gathers what outside tools report about audio files and cue sheets.
 * The same PCM bytes go through header, temporary file and encoder, and an album keeps them for
 * comparison. On the checking side a shell command runs first, and its result comes back either
 * from a file written beside the input or from captured output. Results follow the order of the
 * file list, so callers match them by position.
 */
#include "tests/app/split/AlbumFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace albumtest {

using testsupport::Run;
using testsupport::ShellQuote;

// Times are minutes:seconds:frames with 75 frames a second, so 00:08:33 is 8 + 33/75 = 8.44 s. A
// frame is 588 samples at 44100 Hz, which puts that index exactly on sample 633 * 588 = 372204.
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
    case Format::Wave:
      return "wav";
    case Format::Flac:
      return "flac";
    // Both MP3 kinds share an extension, so the bit rate mode has to reach Encode as a separate
    // argument.
    case Format::Mp3:
    case Format::Mp3Vbr:
      return "mp3";
    case Format::Oga:
      return "oga";
    case Format::Ogg:
      return "ogg";
  }
  return "";
}

const char* NameOf(Format format) {
  switch (format) {
    case Format::Wave:
      return "Wave";
    case Format::Flac:
      return "Flac";
    case Format::Mp3:
      return "Mp3";
    case Format::Mp3Vbr:
      return "Mp3Vbr";
    case Format::Oga:
      return "Oga";
    case Format::Ogg:
      return "Ogg";
  }
  return "";
}

namespace {

constexpr int Rate = 44100;

// Writes the low byte first whatever the host's byte order, and drops bits above 16: 0x1234
// becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& pcm) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8 bytes, so it is the other 36 header bytes plus the data: 12
  // s of tone is 2116800 bytes and gives 2116836. The field has 32 bits, which bounds the PCM
  // length.
  Put32(out, static_cast<uint32_t>(36 + pcm.size()));
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);  // channels
  Put32(out, Rate);
  Put32(out, Rate * 4);  // bytes a second
  Put16(out, 4);         // block
  Put16(out, 16);        // bits
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, static_cast<uint32_t>(pcm.size()));
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

// Each name brings its own leading space, so the result can be appended straight to a command.
std::string Quoted(const std::vector<fs::path>& files) {
  std::string out;
  for (const fs::path& file : files) out += " " + ShellQuote(file.string());
  return out;
}

// The extension of out, compared case-sensitively, selects the encoder; variableRate matters only
// for MP3.
bool Encode(const fs::path& wav, const fs::path& out, bool variableRate = false) {
  const std::string ext = out.extension().string();
  if (ext == ".flac")
    return Run("flac -s -f -5 --blocksize=4096 -o " + ShellQuote(out.string()) + " " + ShellQuote(wav.string()))
               .exitCode == 0;
  if (ext == ".mp3")
    return Run(std::string("lame --quiet ") + (variableRate ? "-V 4 " : "-b 128 ") + ShellQuote(wav.string()) + " " + ShellQuote(out.string())).exitCode == 0;
  if (ext == ".oga" || ext == ".ogg")
    return Run("oggenc -Q -q 3 -o " + ShellQuote(out.string()) + " " + ShellQuote(wav.string())).exitCode == 0;
  if (ext == ".wma")
    return Run("ffmpeg -v error -nostdin -y -i " + ShellQuote(wav.string()) +
               " -c:a wmav2 -b:a 64k -packet_size 1000 -fflags +bitexact -flags +bitexact " + ShellQuote(out.string()))
               .exitCode == 0;
  std::error_code error;
  // With an error code passed in, a failed copy returns false instead of throwing.
  return fs::copy_file(wav, out, fs::copy_options::overwrite_existing, error);
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not expanded again. The pattern must not be empty.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::vector<uint8_t> ReadOrEmpty(const fs::path& file) {
  std::error_code error;
  return fs::exists(file, error) ? testsupport::ReadBytes(file) : std::vector<uint8_t>();
}

}  // namespace

// Rounds to the nearest sample, since a product that lands just below a whole number would lose
// one if truncated.
int64_t SampleAt(double seconds) { return std::llround(seconds * Rate); }

// Turns sample positions into byte offsets and caps both at the size: for 100 samples (400 bytes),
// [90, 120) gives bytes 360 to 400. A range that is empty or starts past the end gives no bytes.
// Only the upper side is capped, so first must not be negative.
std::vector<uint8_t> PcmSlice(const std::vector<uint8_t>& pcm, int64_t first, int64_t end) {
  const auto size = static_cast<int64_t>(pcm.size());
  first = std::min(first * PcmFrameBytes, size);
  end = std::min(end * PcmFrameBytes, size);
  return first < end ? std::vector<uint8_t>(pcm.begin() + first, pcm.begin() + end) : std::vector<uint8_t>();
}

std::vector<uint8_t> TonePcm(double seconds) {
  // Seeded anew on each call, so a shorter tone equals the beginning of a longer one.
  std::mt19937 noise(12345);
  std::uniform_real_distribution<double> spread(-1.0, 1.0);
  const int64_t count = std::llround(seconds * Rate);
  std::vector<uint8_t> pcm;
  pcm.reserve(static_cast<size_t>(count) * 4);
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / Rate;
    // Number of the two-second stretch: at 5 s it is 2, so left sounds at 500 Hz and right at 600
    // Hz.
    const double step = std::floor(t / 2);
    // Tone and noise together peak at 0.45 of full scale, so the conversion to 16 bits cannot
    // overflow.
    const double left = 0.4 * std::sin(2 * M_PI * (300 + 100 * step) * t) + 0.05 * spread(noise);
    const double right = 0.4 * std::sin(2 * M_PI * (500 + 50 * step) * t) + 0.05 * spread(noise);
    Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(left * 32767))));
    Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(right * 32767))));
  }
  return pcm;
}

bool MakeAudioFile(const fs::path& path, double seconds) {
  // The temporary name includes the target's full file name, so targets in one folder do not share
  // a source file.
  const fs::path wav = path.parent_path() / (".tone_" + path.filename().string() + ".wav");
  testsupport::WriteBytes(wav, WaveFile(TonePcm(seconds)));
  const bool ok = Encode(wav, path);
  std::error_code error;
  fs::remove(wav, error);
  return ok;
}

Album MakeAlbum(const fs::path& folder, Format format, const std::string& sheetText) {
  Album album;
  album.Folder = folder;
  album.Audio = folder / (std::string("album.") + ExtensionOf(format));
  album.Sheet = folder / "album.cue";
  fs::create_directories(folder);
  album.Pcm = TonePcm(12.0);
  const fs::path wav = folder / ".source.wav";
  testsupport::WriteBytes(wav, WaveFile(album.Pcm));
  // On failure Ok stays false, no sheet is written and the source WAVE stays in the folder.
  if (!Encode(wav, album.Audio, format == Format::Mp3Vbr)) return album;
  std::error_code error;
  // Listing would otherwise report this file too, as it does not skip names that begin with a dot.
  fs::remove(wav, error);
  testsupport::WriteText(album.Sheet, ReplaceAll(sheetText, "%AUDIO%", album.Audio.filename().string()));
  album.Ok = true;
  return album;
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  // Directory iteration has no specified order, so sorting is what makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::vector<uint8_t>> DecodePcm(const std::vector<fs::path>& files) {
  std::string command = "ffmpeg -v error -y";
  for (const fs::path& file : files) command += " -i " + ShellQuote(file.string());
  // Output i takes the audio of input i, and its options must stand before its file name. For two
  // files the command has both inputs first, then "-map 0:a" with the first output and "-map 1:a"
  // with the second.
  for (size_t i = 0; i < files.size(); ++i)
    command += " -map " + std::to_string(i) + ":a -f s16le -ac 2 -ar 44100 " + ShellQuote(files[i].string() + ".s16");
  // ffmpeg reads keyboard commands from standard input, so it is given an empty one.
  Run(command + " </dev/null");
  std::vector<std::vector<uint8_t>> result;
  for (const fs::path& file : files) result.push_back(ReadOrEmpty(file.string() + ".s16"));
  return result;
}

std::vector<std::vector<uint8_t>> DecodeFlac(const std::vector<fs::path>& files) {
  std::vector<std::vector<uint8_t>> result;
  for (const fs::path& file : files) {
    const fs::path raw = file.string() + ".raw";
    // Runs once per file because -o names a single output. Raw output has no header, and nothing
    // is resampled or remixed here, unlike in DecodePcm.
    Run("flac -s -f -d --force-raw-format --endian=little --sign=signed -o " + ShellQuote(raw.string()) + " " +
        ShellQuote(file.string()));
    result.push_back(ReadOrEmpty(raw));
  }
  return result;
}

bool FlacTestPasses(const std::vector<fs::path>& files) {
  return Run("flac -s -t" + Quoted(files), true).exitCode == 0;
}

std::vector<std::vector<FramePacket>> FramePackets(const std::vector<fs::path>& files) {
  std::string command = "ffmpeg -v error -y";
  for (const fs::path& file : files) command += " -i " + ShellQuote(file.string());
  for (size_t i = 0; i < files.size(); ++i)
    command += " -map " + std::to_string(i) + ":a -c copy -f framemd5 " + ShellQuote(files[i].string() + ".md5");
  Run(command + " </dev/null");
  std::vector<std::vector<FramePacket>> result;
  for (const fs::path& file : files) {
    std::vector<FramePacket> packets;
    std::istringstream lines(testsupport::ReadText(file.string() + ".md5"));
    for (std::string line; std::getline(lines, line);) {
      // Lines that begin with '#' are the framemd5 header, not packets.
      if (line.empty() || line[0] == '#') continue;
      // "stream, dts, pts, duration, size, hash" and then any side data.
      std::istringstream fields(line);
      std::vector<std::string> field(6);
      // The condition does all the work and stops after six fields. A shorter line leaves the rest
      // empty, and those read as 0 or an empty hash.
      for (int k = 0; k < 6 && std::getline(fields, field[static_cast<size_t>(k)], ','); ++k) {
      }
      FramePacket packet;
      // Drops the padding before the hash. For an empty or blank field the search returns npos,
      // and the cap at the field's size keeps substr from throwing.
      packet.Hash = field[5].substr(std::min(field[5].size(), field[5].find_first_not_of(' ')));
      packet.Pts = std::atoll(field[2].c_str());
      packet.Duration = std::atoll(field[3].c_str());
      packets.push_back(packet);
    }
    result.push_back(packets);
  }
  return result;
}

std::vector<std::vector<std::string>> PacketHashes(const std::vector<fs::path>& files) {
  std::vector<std::vector<std::string>> result;
  for (const auto& packets : FramePackets(files)) {
    std::vector<std::string> hashes;
    for (const FramePacket& packet : packets) hashes.push_back(packet.Hash);
    result.push_back(hashes);
  }
  return result;
}

std::vector<std::map<std::string, std::string>> MutagenTags(const std::vector<fs::path>& files) {
  // Sized beforehand, so a file without tags, or a machine without mutagen, still yields an empty
  // map at each position.
  std::vector<std::map<std::string, std::string>> result(files.size());
  const std::string& python = testsupport::MutagenPython();
  if (python.empty()) return result;
  const std::string script =
      "import sys, mutagen\n"
      "for i, name in enumerate(sys.argv[1:]):\n"
      "    f = mutagen.File(name, easy=True)\n"
      "    for k in ('title', 'artist', 'album', 'tracknumber', 'genre', 'date', 'comment'):\n"
      "        if f is not None and f.tags is not None and k in f.tags: print(i, k, '/'.join(f.tags[k]))\n";
  // Each printed line starts with the file's index, because untagged files print nothing and line
  // order alone could not identify them.
  std::istringstream lines(Run(python + " -c " + ShellQuote(script) + Quoted(files)).output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    size_t index = 0;
    std::string key;
    row >> index >> key;
    std::string value;
    std::getline(row, value);
    // For "0 title One" the rest of the line is " One", so the first character, the separating
    // space, is removed.
    if (index < result.size() && !value.empty()) result[index][key] = value.substr(1);
  }
  return result;
}

namespace {

fs::path CueDump() { return testsupport::BinaryDir() / "helpers" / "cue_dump"; }

}  // namespace

bool HaveLibcueHelper() {
  std::error_code error;
  return fs::exists(CueDump(), error);
}

LibcueSheet ReadWithLibcue(const fs::path& sheet) {
  LibcueSheet result;
  const std::string dump = ShellQuote(CueDump().string());
  std::istringstream numbers(Run(dump + " " + ShellQuote(sheet.string()), true).output);
  for (std::string line; std::getline(numbers, line);) {
    std::istringstream fields(line);
    int number = 0;
    LibcueTrack track;
    // A track line is exactly five numbers with nothing behind them: "1 0 315 -1 -1" gives Start 0
    // and Length 315, while the same line with more text goes to Complaints. The leading number is
    // only checked for being there.
    if (fields >> number >> track.Start >> track.Length >> track.Index0 >> track.Pregap && fields.eof())
      result.Tracks.push_back(track);
    else
      result.Complaints += line + "\n";
  }
  std::istringstream names(Run(dump + " --files " + ShellQuote(sheet.string())).output);
  size_t i = 0;
  // Names are paired with tracks by position, up to the shorter of the two lists. A line without a
  // tab still uses up its track and leaves File empty.
  for (std::string line; std::getline(names, line) && i < result.Tracks.size(); ++i) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) result.Tracks[i].File = line.substr(tab + 1);
  }
  return result;
}

}  // namespace albumtest
