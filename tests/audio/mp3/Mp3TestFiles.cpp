/*
 * Makes MP3 test data and reads files back through outside tools. Frames and tags are put together
 * byte by byte in memory, while Make has lame or ffmpeg encode a generated tone. The reading side
 * runs ffprobe, ffmpeg, mp3val and mutagen as shell commands and parses the text they print.
 * Functions that take a list of files start few processes and keep one result per file, in the
 * order of the list; ProbeAll relies on that order when it merges them by index.
 */
#include "tests/audio/mp3/Mp3TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "audio/mp3/MP3FrameHeader.h"
#include "tests/common/FrameChecksums.h"
#include "tests/common/TestSupport.h"

namespace mp3test {

using testsupport::MutagenPython;
using testsupport::Run;
using testsupport::ShellQuote;

// Writes the header and fills the rest with a pattern that depends on index, so a lost, repeated
// or swapped frame shows in a byte comparison. Byte 4 is 4 in frame 0 and 11 in frame 1; the
// pattern comes round again after 208 frames.
std::vector<uint8_t> Frame(uint32_t header, int index) {
  MP3FrameInfo info;
  DecodeFrameHeader(header, info);
  // A free-format header has no size of its own: give it the 128 kbit/s size.
  const int size = info.Valid ? info.FrameSize : 417 + static_cast<int>((header >> 9) & 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(header >> (24 - 8 * i));
  // Bytes below 0xE0 never form a sync word with what follows.
  for (int i = 4; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((index * 7 + i) % 0xD0);
  return bytes;
}

// firstIndex lets a run carry on the pattern of an earlier one: 12 frames from 0 joined with 18
// frames from 12 equal 30 frames from 0.
std::vector<uint8_t> Frames(uint32_t header, int count, int firstIndex) {
  std::vector<uint8_t> all;
  for (int n = 0; n < count; ++n) {
    const std::vector<uint8_t> one = Frame(header, firstIndex + n);
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

std::vector<uint8_t> Id3v2Tag(int major, const std::string& title, const std::vector<uint8_t>& inPadding) {
  // One text frame (Latin-1), then padding; the frame header layout of the version.
  std::vector<uint8_t> frame;
  // The leading zero byte is the text encoding and counts towards the frame's size.
  const std::string body = std::string(1, '\0') + title;
  if (major == 2) {
    // Version 2.2 has a three-letter id and a three-byte size, and no flags.
    frame = {'T', 'T', '2', 0, 0, static_cast<uint8_t>(body.size())};
  } else {
    // Four-letter id, four-byte size, two flag bytes. Version 2.4 stores this size with 7 bits to
    // a byte and 2.3 with 8; both read the same as long as the body stays below 128 bytes, which
    // means a title of at most 126.
    frame = {'T', 'I', 'T', '2', 0, 0, 0, static_cast<uint8_t>(body.size()), 0, 0};
  }
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(0);  // padding starts with a zero byte
  // These bytes lie behind the zero that ends the frames but still inside the tag's size, so a tag
  // reader passes over them, whatever they look like.
  frame.insert(frame.end(), inPadding.begin(), inPadding.end());
  frame.resize(frame.size() + 64, 0);
  const size_t size = frame.size();
  // The tag size leaves out this 10-byte header and is stored with 7 bits to a byte, so no size
  // byte can look like part of a sync word. A size of 200 becomes 0, 0, 1, 72, since 128 + 72 =
  // 200.
  std::vector<uint8_t> tag = {'I', 'D', '3', static_cast<uint8_t>(major), 0, 0,
                              static_cast<uint8_t>(size >> 21 & 0x7F), static_cast<uint8_t>(size >> 14 & 0x7F),
                              static_cast<uint8_t>(size >> 7 & 0x7F), static_cast<uint8_t>(size & 0x7F)};
  tag.insert(tag.end(), frame.begin(), frame.end());
  return tag;
}

// An ID3v1 tag is always 128 bytes. The title has 30 of them from offset 3: a longer one is cut, a
// shorter one is followed by zeros.
std::vector<uint8_t> Id3v1Tag(const std::string& title) {
  std::vector<uint8_t> tag(128, 0);
  tag[0] = 'T';
  tag[1] = 'A';
  tag[2] = 'G';
  for (size_t i = 0; i < title.size() && i < 30; ++i) tag[3 + i] = static_cast<uint8_t>(title[i]);
  // Genre 255 means that none is set.
  tag[127] = 255;
  return tag;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Make builds file names from these, so each kind needs a name of its own or two kinds with the
// same seed would overwrite each other.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::CbrInfo: return "cbr-info";
    case Kind::CbrNoTag: return "cbr-no-tag";
    case Kind::VbrXing: return "vbr-xing";
    case Kind::VbrCrc: return "vbr-crc";
    case Kind::Mpeg2Mono: return "mpeg2-mono";
    case Kind::Mpeg25: return "mpeg25";
    case Kind::LayerII: return "layer2";
    case Kind::Id3v2AndV1: return "id3v2-v1";
    case Kind::Id3v1Only: return "id3v1-only";
    case Kind::JointStereo: return "joint-stereo";
    case Kind::PlainStereo: return "plain-stereo";
    case Kind::Rate48k: return "rate-48k";
  }
  return "?";
}

// Generates a WAV, encodes it the way the kind asks and returns the encoded file, or an empty path
// when either command fails. The same kind and seed in the same folder write the same file again.
fs::path Make(const fs::path& folder, Kind kind, double seconds, int seed) {
  const std::string name = std::string(KindName(kind)) + "-" + std::to_string(seed);
  const fs::path wav = folder / (name + ".wav");
  const fs::path mp3 = folder / (name + (kind == Kind::LayerII ? ".mp2" : ".mp3"));
  const int rate = kind == Kind::Rate48k ? 48000 : 44100;
  // A tone whose pitch changes every second, with a little noise, so misplaced audio shows.
  std::ostringstream source;
  // With seed 1 the tone has 337 Hz in the first second and 437 in the next. The double quotes are
  // for the shell; the single quotes inside them keep ffmpeg's filter parser from splitting the
  // expression. The one generated channel is copied to two by -ac 2.
  source << "ffmpeg -v error -y -f lavfi -i \"aevalsrc='0.4*sin(2*PI*(" << 300 + 37 * seed
         << "+100*floor(t))*t)+0.05*random(" << seed + 1 << ")':s=" << rate << ":d=" << seconds
         << "\" -ac 2 -c:a pcm_s16le " << ShellQuote(wav.string());
  if (Run(source.str(), true).exitCode != 0) return {};

  const std::string in = ShellQuote(wav.string()), out = ShellQuote(mp3.string());
  std::string command;
  switch (kind) {
    case Kind::CbrInfo: command = "lame --quiet -b 128 " + in + " " + out; break;
    // -t leaves out the info frame lame otherwise writes at the front, so the file starts with
    // audio.
    case Kind::CbrNoTag: command = "lame --quiet -t -b 128 " + in + " " + out; break;
    case Kind::VbrXing: command = "lame --quiet -V 2 " + in + " " + out; break;
    // -p adds a CRC to each frame, which puts two bytes between the header and the side
    // information.
    case Kind::VbrCrc: command = "lame --quiet -p -V 2 " + in + " " + out; break;
    // The sample rate decides the MPEG version: 22.05 kHz exists only in MPEG 2, and the 8 kHz of
    // the next kind only in MPEG 2.5.
    case Kind::Mpeg2Mono: command = "lame --quiet --resample 22.05 -m m -V 5 " + in + " " + out; break;
    case Kind::Mpeg25: command = "lame --quiet --resample 8 -m m -b 16 " + in + " " + out; break;
    case Kind::LayerII:
      command = "ffmpeg -v error -y -i " + in + " -c:a mp2 -b:a 192k -f mp2 " + out;
      break;
    case Kind::Id3v2AndV1:
      command = "lame --quiet -b 128 --add-id3v2 --tt 'Source Title' --ta 'Source Artist' --tl 'Source Album' "
                "--ty 2001 --tn 7 " + in + " " + out;
      break;
    case Kind::Id3v1Only:
      command = "lame --quiet -b 128 --id3v1-only --tt 'Old Title' --ta 'Old Artist' " + in + " " + out;
      break;
    // Joint stereo lets the encoder switch between left/right and mid/side from frame to frame;
    // plain stereo below stays with left/right.
    case Kind::JointStereo: command = "lame --quiet -m j -V 2 " + in + " " + out; break;
    case Kind::PlainStereo: command = "lame --quiet -m s -V 2 " + in + " " + out; break;
    case Kind::Rate48k: command = "lame --quiet -V 2 " + in + " " + out; break;
  }
  if (Run(command, true).exitCode != 0) return {};
  fs::remove(wav);
  return mp3;
}

namespace {

// The value of key=... in a compact ffprobe line.
std::string Field(const std::string& line, const std::string& key) {
  const std::string needle = key + "=";
  size_t at = 0;
  while ((at = line.find(needle, at)) != std::string::npos) {
    // A match counts only at the start of a field, so that asking for "size" in
    // "packet|buffer_size=9|size=417" passes over the first and gives 417. A missing key gives an
    // empty string.
    if (at == 0 || line[at - 1] == '|') {
      const size_t begin = at + needle.size();
      const size_t end = line.find('|', begin);
      return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    at += needle.size();
  }
  return {};
}

}  // namespace

// Reads one "packet|" line per packet. last points at the audio packet whose hash may still be to
// come on a later line, and is null while the lines belong to some other stream.
std::vector<Packet> ProbePackets(const fs::path& file) {
  const auto result = Run("ffprobe -v error -show_packets -show_data_hash md5 -of compact " + ShellQuote(file.string()) +
                          " 2>/dev/null");
  std::vector<Packet> packets;
  std::istringstream lines(result.output);
  std::string line;
  Packet* last = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("packet|", 0) == 0 && Field(line, "codec_type") != "audio") {
      last = nullptr;  // a picture of an ID3v2 tag shows as a video stream
    } else if (line.rfind("packet|", 0) == 0) {
      Packet p;
      p.Pos = std::atoll(Field(line, "pos").c_str());
      p.Size = std::atoll(Field(line, "size").c_str());
      p.Hash = Field(line, "data_hash");
      packets.push_back(p);
      // Taken anew after every push_back, because the vector may have moved its elements.
      last = &packets.back();
    } else if (last && last->Hash.empty()) {
      // With side data the hash comes on a line of its own.
      last->Hash = Field("|" + line, "data_hash");
    }
  }
  return packets;
}

// Gives -1 when ffprobe fails or prints nothing, which no real duration can be mistaken for.
double ProbeDuration(const fs::path& file) {
  const auto result =
      Run("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + ShellQuote(file.string()));
  if (result.exitCode != 0 || result.output.empty()) return -1.0;
  return std::atof(result.output.c_str());
}

namespace {

// mp3val's reports of every file, from one run: each file's lines follow its "Analyzing
// file" line.
std::vector<Mp3valReport> Mp3valAll(const std::vector<fs::path>& files) {
  std::string command = "mp3val";
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = Run(command, true);
  std::vector<Mp3valReport> reports;
  std::istringstream lines(result.output);
  std::string line;
  bool early = false;  // the first report holds lines that came before any "Analyzing file"
  while (std::getline(lines, line)) {
    if (line.rfind("Analyzing file", 0) == 0) {
      // When early lines have already opened the first report, the first "Analyzing file" line
      // continues it. Starting another there would shift every later report one file along.
      if (!early) reports.emplace_back();
      early = false;
    } else if (reports.empty()) {
      reports.emplace_back();
      early = true;
    }
    // One of the branches above has added a report by now, so back() is valid even on the first
    // line.
    Mp3valReport& report = reports.back();
    if (line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0) report.Problems.push_back(line);
    if (line.rfind("INFO", 0) == 0) {
      report.Info = line;
      // The search from the end finds the quote that closes the path, and + 3 steps over quote,
      // colon and space: in INFO: "a.mp3": 30 MPEG frames, atoi starts at 30.
      const size_t colon = line.rfind("\": ");
      if (colon != std::string::npos) report.Frames = std::atoi(line.c_str() + colon + 3);
    }
  }
  // Files mp3val printed nothing for at the end of the list get an empty report, so callers can
  // index by file.
  reports.resize(files.size());
  return reports;
}

}  // namespace

Mp3valReport Mp3val(const fs::path& file) { return Mp3valAll({file}).front(); }

namespace {

// The floating-point decoders: the fixed-point ones carry a dither state from frame to
// frame, so the same frame decodes differently after other frames.
std::string FloatDecoderOf(const fs::path& file) {
  const auto codec = Run("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of default=nw=1:nk=1 " +
                         ShellQuote(file.string()));
  // Cuts the name at the line break, which would otherwise end up in the middle of the next
  // command.
  std::string decoder = codec.output.substr(0, codec.output.find_first_of("\r\n"));
  // "mp3" becomes "mp3float" and "mp2" becomes "mp2float"; a codec such as flac keeps its name.
  if (decoder.rfind("mp", 0) == 0) decoder += "float";
  return decoder;
}

}  // namespace

// Gives the 16-bit little-endian samples of the whole file, or nothing when ffmpeg fails. The
// +skip_manual flag keeps ffmpeg from dropping the encoder's delay and padding, so the samples
// line up with whole frames. The first -c:a stands before -i and picks the decoder; the second
// picks the output format.
std::vector<uint8_t> Decode(const fs::path& file) {
  const fs::path raw = file.string() + ".raw";
  const auto result = Run("ffmpeg -v error -y -flags2 +skip_manual -c:a " + FloatDecoderOf(file) + " -i " +
                          ShellQuote(file.string()) + " -f s16le -c:a pcm_s16le " + ShellQuote(raw.string()));
  if (result.exitCode != 0) return {};
  std::vector<uint8_t> bytes = testsupport::ReadBytes(raw);
  fs::remove(raw);
  return bytes;
}

namespace {

// mutagen's readings of every file, from one run: each file's lines follow a line "@@".
std::vector<std::map<std::string, std::string>> MutagenTagsAll(const std::vector<fs::path>& files) {
  // load_v1=False keeps mutagen from passing off an ID3v1 tag as ID3v2; the last 128 bytes are
  // parsed separately, and the prefixes v2. and v1. keep the two apart in the map.
  static const char* script = R"(
import sys, mutagen.id3 as id3
for path in sys.argv[1:]:
    print('@@')
    try:
        tags = id3.ID3(path, load_v1=False)
        print('v2.version=%d.%d' % tags.version[:2])
        for key, frame in (('title', 'TIT2'), ('artist', 'TPE1'), ('album', 'TALB'), ('track', 'TRCK'), ('year', 'TYER')):
            if frame in tags: print('v2.%s=%s' % (key, tags[frame].text[0]))
    except id3.ID3NoHeaderError:
        pass
    data = open(path, 'rb').read()
    if len(data) >= 128 and data[-128:-125] == b'TAG':
        frames = id3.ParseID3v1(data[-128:])
        for key, frame in (('title', 'TIT2'), ('artist', 'TPE1'), ('album', 'TALB'), ('track', 'TRCK'), ('year', 'TDRC')):
            if frames and frame in frames: print('v1.%s=%s' % (key, frames[frame].text[0]))
)";
  std::vector<std::map<std::string, std::string>> all;
  // Without mutagen each file still gets a map, an empty one, so indexing by file holds.
  if (MutagenPython().empty()) return std::vector<std::map<std::string, std::string>>(files.size());
  std::string command = MutagenPython() + " -c " + ShellQuote(script);
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = Run(command);
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "@@") all.emplace_back();
    const size_t eq = line.find('=');
    // Splits at the first "=", so a value may contain more of them: "v2.title=a=b" gives "a=b".
    // The "@@" line has none and stores nothing.
    if (!all.empty() && eq != std::string::npos) all.back()[line.substr(0, eq)] = line.substr(eq + 1);
  }
  all.resize(files.size());
  return all;
}

// The audio packets of every file (as ffprobe lists them) and, when asked, their decodes,
// from one ffmpeg run that reads every file.
void PacketsAndDecodes(const std::vector<fs::path>& files, bool decode, std::vector<ToolReport>& reports) {
  if (files.empty()) return;
  // The decoder is looked up once, from the first file, so with decode set the files must share
  // one codec.
  const std::string decoder = decode ? FloatDecoderOf(files.front()) : std::string();
  std::string inputs, outputs;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string file = files[i].string(), map = " -map " + std::to_string(i) + ":a:0";
    // ffmpeg applies these options to the next -i only, so they are repeated before each input.
    if (decode) inputs += " -flags2 +skip_manual -c:a " + decoder;
    inputs += " -i " + ShellQuote(file);
    // Copying the stream makes framemd5 hash the packets as stored, without decoding them.
    outputs += map + " -c copy -f framemd5 " + ShellQuote(file + ".md5");
    if (decode) outputs += map + " -c:a pcm_s16le -f s16le " + ShellQuote(file + ".raw");
  }
  const auto result = Run("ffmpeg -v error -y" + inputs + outputs);
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path md5 = files[i].string() + ".md5", raw = files[i].string() + ".raw";
    // One run has one exit code: if it fails, no file of the list gets packets or samples.
    if (result.exitCode == 0) {
      for (const testsupport::FrameChecksum& checksum : testsupport::ReadFrameChecksums(md5)) {
        // Only size and hash are filled in here; the position in the file comes from ProbePackets
        // alone.
        Packet p;
        p.Size = checksum.Size;
        p.Hash = checksum.Hash;
        reports[i].Packets.push_back(p);
      }
      if (decode) reports[i].Pcm = testsupport::ReadBytes(raw);
    }
    // The error_code form keeps a failed removal from throwing.
    std::error_code ignored;
    fs::remove(md5, ignored);
    fs::remove(raw, ignored);
  }
}

// ffprobe's format durations, file by file in one shell.
std::vector<double> DurationsAll(const std::vector<fs::path>& files) {
  std::string command;
  for (const fs::path& file : files) {
    // The shell strips the line break from ffprobe's output and printf puts one back, so a file
    // ffprobe cannot read still yields a line, an empty one. It becomes -1 below and the later
    // files keep their places.
    command += "printf '%s\\n' \"$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " +
               ShellQuote(file.string()) + ")\"; ";
  }
  const auto result = Run(command);
  std::vector<double> durations;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) durations.push_back(line.empty() ? -1.0 : std::atof(line.c_str()));
  durations.resize(files.size(), -1.0);
  return durations;
}

}  // namespace

std::map<std::string, std::string> MutagenTags(const fs::path& file) { return MutagenTagsAll({file}).front(); }

// Packets and the mp3val check are gathered on every call; decodes, tags and durations only when
// runs asks for them, and otherwise their fields stay as ToolReport starts them.
std::vector<ToolReport> ProbeAll(const std::vector<fs::path>& files, const ToolRuns& runs) {
  std::vector<ToolReport> reports(files.size());
  PacketsAndDecodes(files, runs.Decode, reports);
  const std::vector<Mp3valReport> checks = Mp3valAll(files);
  for (size_t i = 0; i < files.size(); ++i) reports[i].Check = checks[i];
  if (runs.Tags) {
    const auto tags = MutagenTagsAll(files);
    for (size_t i = 0; i < files.size(); ++i) reports[i].Tags = tags[i];
  }
  if (runs.Durations) {
    const std::vector<double> durations = DurationsAll(files);
    for (size_t i = 0; i < files.size(); ++i) reports[i].Duration = durations[i];
  }
  return reports;
}

}  // namespace mp3test
