#pragma once
// Small albums made at test time: twelve seconds of a tone whose pitch changes every two
// seconds (so a misplaced cut shows) with a little noise from a fixed seed, as WAVE, FLAC
// or MP3, beside a cue sheet of three tracks; and what tools we did not write say about
// the outputs. Each tool runs once for a whole list of files, since starting one is what
// takes the time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace albumtest {

namespace fs = std::filesystem;

// Mp3 is encoded at a constant bit rate, Mp3Vbr at a variable one; Oga and Ogg are Ogg
// Vorbis under either extension.
enum class Format { Wave, Flac, Mp3, Mp3Vbr, Oga, Ogg };

const char* ExtensionOf(Format format);  // "wav", "flac", "mp3", "oga", "ogg"
const char* NameOf(Format format);       // for test names

struct Album {
  fs::path Folder;
  fs::path Sheet;            // album.cue
  fs::path Audio;            // album.<ext>
  std::vector<uint8_t> Pcm;  // the source's samples: 16-bit little-endian stereo at 44100 Hz
  bool Ok = false;           // every tool ran
};

// The default sheet: disc "Band" / "Disc", tracks "One", "Two" (INDEX 00 at 2.2 s, so a
// two-second pregap) and "Three"; INDEX 01 at 0, 4.2 s and 8.44 s.
extern const char* const DefaultSheet;

// Makes the album in folder (the sheet text with "%AUDIO%" for the audio file's name).
Album MakeAlbum(const fs::path& folder, Format format, const std::string& sheetText = DefaultSheet);
// The sample at a time of the album (44100 Hz), and the bytes of samples [first, end) of
// its PCM (cut at the end).
int64_t SampleAt(double seconds);
std::vector<uint8_t> PcmSlice(const std::vector<uint8_t>& pcm, int64_t first, int64_t end);
constexpr int64_t PcmFrameBytes = 4;  // 16-bit stereo

// The tone as 16-bit stereo PCM.
std::vector<uint8_t> TonePcm(double seconds);
// Writes only an audio file of the tone at path, of the kind its extension names (".wma":
// wmav2 at 64 kbit/s in packets of 1000 bytes; any other extension gets WAVE bytes).
bool MakeAudioFile(const fs::path& path, double seconds = 1.0);

// Every file and folder below a folder, relative to it, sorted.
std::vector<std::string> Listing(const fs::path& folder);

// 16-bit stereo PCM of each file as ffmpeg decodes it (empty for a failure).
std::vector<std::vector<uint8_t>> DecodePcm(const std::vector<fs::path>& files);
// The same by FLAC's own decoder, and whether its tester passes every file.
std::vector<std::vector<uint8_t>> DecodeFlac(const std::vector<fs::path>& files);
bool FlacTestPasses(const std::vector<fs::path>& files);
// The MD5 of each audio packet of each file, in order, as ffmpeg demuxes it.
std::vector<std::vector<std::string>> PacketHashes(const std::vector<fs::path>& files);
// The same packets with where ffmpeg places each (samples of its stream): a packet's decode
// begins at Pts and lasts Duration. ffmpeg lists the headers of a chained Ogg stream's
// later links as packets of no duration.
struct FramePacket {
  std::string Hash;
  int64_t Pts = 0;
  int64_t Duration = 0;
};
std::vector<std::vector<FramePacket>> FramePackets(const std::vector<fs::path>& files);
// Tags of each file as mutagen reads them ("easy" keys: title, artist, album,
// tracknumber, genre, date, comment where present).
std::vector<std::map<std::string, std::string>> MutagenTags(const std::vector<fs::path>& files);

// The tracks of a cue sheet as libcue reads it, through the cue_dump helper: start, length,
// INDEX 00 and pregap in CD frames (-1 where libcue has none) and the FILE's name.
struct LibcueTrack {
  long Start = -1;
  long Length = -1;
  long Index0 = -1;
  long Pregap = -1;
  std::string File;
  bool operator==(const LibcueTrack&) const = default;
};
inline void PrintTo(const LibcueTrack& t, std::ostream* out) {
  *out << t.Start << " " << t.Length << " " << t.Index0 << " " << t.Pregap << " \"" << t.File << "\"";
}
struct LibcueSheet {
  std::vector<LibcueTrack> Tracks;
  std::string Complaints;  // what libcue wrote besides the tracks
};
bool HaveLibcueHelper();
LibcueSheet ReadWithLibcue(const fs::path& sheet);

}  // namespace albumtest
