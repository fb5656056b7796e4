/*
 * Builds files in the given folder and pairs each with the refusal text expected for it. One tone
 * made by ffmpeg is the input of most commands, and a shared lambda runs each command and lists
 * its file only on success. The tags-only and one-byte files are written straight from bytes, so
 * they are listed even when no tool is installed.
 */
#include "tests/common/RefusedFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tests/common/TestSupport.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

const std::u16string TooShort = u"The file is too short to hold one frame of audio.";

// An ID3v2.3 tag with one title frame, and an ID3v1 record.
std::vector<uint8_t> TagsOnly() {
  const std::string title = "Only tags";
  // The frame's size counts the text and its encoding byte but not the ten-byte frame header: 9 +
  // 1 = 10 for this title. The last zero is that encoding byte, Latin-1.
  std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, static_cast<uint8_t>(title.size() + 1), 0, 0, 0};
  frame.insert(frame.end(), title.begin(), title.end());
  // The tag's size leaves out its own ten-byte header: 11 + 9 = 20 here. ID3v2 stores seven bits a
  // byte, so this single byte holds only while the frame stays below 128 bytes.
  std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, static_cast<uint8_t>(frame.size())};
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  std::vector<uint8_t> v1(128, 0);
  std::copy_n("TAG", 3, v1.begin());
  std::copy(title.begin(), title.end(), v1.begin() + 3);
  // The last byte of an ID3v1 record is the genre; 255 stands for none.
  v1[127] = 255;
  bytes.insert(bytes.end(), v1.begin(), v1.end());
  return bytes;
}

// Sets the audio codec tag of an ASF file's one stream (78 bytes into its Stream
// Properties object).
bool SetAsfCodec(const fs::path& file, uint16_t codec) {
  std::vector<uint8_t> bytes = ReadBytes(file);
  const std::array<uint8_t, 16> streamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                                    0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  const auto at = std::search(bytes.begin(), bytes.end(), streamProperties.begin(), streamProperties.end());
  // Byte 79 from the match is written below, so at least 80 bytes must remain.
  if (at == bytes.end() || bytes.end() - at < 80) return false;
  // The codec tag is little-endian: 0x000A is stored as 0A 00.
  at[78] = static_cast<uint8_t>(codec & 0xFF);
  at[79] = static_cast<uint8_t>(codec >> 8);
  WriteBytes(file, bytes);
  return true;
}

}  // namespace

std::vector<RefusedFile> MakeRefusedFiles(const fs::path& folder) {
  std::vector<RefusedFile> files;
  const fs::path wave = folder / "tone.wav";
  // Without this tone every case made through the lambda is left out, even those whose own encoder
  // is installed.
  const bool ffmpeg =
      HaveTool("ffmpeg") && Run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=1.5 -ac 2 -ar 44100 -map_metadata -1 " +
                                ShellQuote(wave.string()))
                                    .exitCode == 0;
  const auto made = [&](const std::string& tool, const std::string& name, const std::string& command,
                        const std::u16string& reason) {
    if (!ffmpeg || !HaveTool(tool)) return;
    const fs::path path = folder / name;
    std::string line = command;
    // Every command must contain {out}, since replace throws when find gives npos; {in} is
    // optional, as the video-only case shows.
    line.replace(line.find("{out}"), 5, ShellQuote(path.string()));
    if (const size_t at = line.find("{in}"); at != std::string::npos) line.replace(at, 4, ShellQuote(wave.string()));
    if (Run(line, true).exitCode == 0 && fs::exists(path)) files.push_back({path, reason});
  };
  made("opusenc", "opus.ogg", "opusenc --quiet {in} {out}", u"The file is Ogg Opus: only Ogg Vorbis is cut.");
  made("speexenc", "speex.ogg", "speexenc --quiet {in} {out}", u"The file is Ogg Speex: only Ogg Vorbis is cut.");
  made("flac", "flac-in.ogg", "flac --ogg -s -f -o {out} {in}", u"The file is Ogg FLAC: only Ogg Vorbis is cut.");
  made("ffmpeg", "mp3-in.wma", "ffmpeg -v error -y -i {in} -c:a libmp3lame -b:a 128k -f asf {out}",
       u"The file is ASF with MP3 audio: only WMA audio is cut.");
  made("ffmpeg", "video.wma", "ffmpeg -v error -y -f lavfi -i testsrc=d=0.5:s=64x48 -c:v wmv2 -f asf {out}",
       u"The file is ASF with video only: only WMA audio is cut.");
  made("ffmpeg", "video-and-audio.wma",
       "ffmpeg -v error -y -f lavfi -i testsrc=d=0.5:s=64x48 -i {in} -map 0:v -map 1:a -c:v wmv2 -c:a wmav2 -f asf "
       "{out}",
       u"The file is ASF with video beside its audio: only WMA audio is cut.");
  made("ffmpeg", "voice.wma", "ffmpeg -v error -y -i {in} -c:a wmav2 -b:a 64k -f asf {out}",
       u"The file is ASF with WMA Voice: only WMA audio is cut.");
  // The file was encoded with wmav2, and only its codec tag is changed to 0x000A. This must
  // directly follow the voice.wma call, because it looks at the last entry; the name check keeps
  // it off another file when that call added nothing. An entry whose tag cannot be set is taken
  // off the list.
  if (!files.empty() && files.back().Path.filename() == "voice.wma" && !SetAsfCodec(files.back().Path, 0x000A))
    files.pop_back();
  // The command is a plain copy of the tone; ffmpeg is named only to satisfy the lambda's tool
  // check.
  made("ffmpeg", "wave.mp3", "cp {in} {out}", u"The file is not an MP3 file: it is a WAVE file.");
  made("ffmpeg", "mpeg-in.wav", "ffmpeg -v error -y -i {in} -c:a libmp3lame -b:a 128k {out}",
       u"The file is a WAVE file of MPEG Layer III audio: only PCM, float, A-law and mu-law data is cut.");

  WriteBytes(folder / "tags-only.mp3", TagsOnly());
  files.push_back({folder / "tags-only.mp3", u"The file holds tags but no audio frames."});
  for (const char* extension : {"mp3", "flac", "ogg", "wma", "tta", "wv", "wav", "mpc"}) {
    const fs::path path = folder / (std::string("one-byte.") + extension);
    WriteBytes(path, {0x2A});
    files.push_back({path, TooShort});
  }
  return files;
}

}  // namespace testsupport
