#pragma once
// Small albums made at test time: twelve seconds of a tone whose pitch changes every two
// seconds (so a misplaced cut shows) with a little noise, as WAVE, FLAC or MP3, beside a
// cue sheet of three tracks; and what tools we did not write say about the outputs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace albumtest {

namespace fs = std::filesystem;

enum class Format { Wave, Flac, Mp3 };

const char* ExtensionOf(Format format);  // "wav", "flac", "mp3"
const char* NameOf(Format format);       // for test names

struct Album {
  fs::path Folder;
  fs::path Sheet;      // album.cue
  fs::path Audio;      // album.<ext>
  fs::path SourcePcm;  // the decoded source as 16-bit little-endian stereo at 44100 Hz
  bool Ok = false;     // every tool ran
};

// The default sheet: disc "Band" / "Disc", tracks "One", "Two" (with a two-second pregap)
// and "Three"; INDEX 01 at 0, 4.2 s and 8.44 s.
extern const char* const DefaultSheet;

// Makes the album in folder (the sheet text with "%AUDIO%" for the audio file's name).
Album MakeAlbum(const fs::path& folder, Format format, const std::string& sheetText = DefaultSheet);
// Writes only the generated audio file (the tone of `seconds`) at path, as its extension says.
bool MakeAudioFile(const fs::path& path, double seconds = 1.0);

// 16-bit stereo PCM decoded by ffmpeg; empty when it fails.
std::vector<uint8_t> DecodePcm(const fs::path& file);
// FLAC's own decoder, raw 16-bit little-endian signed.
std::vector<uint8_t> DecodeFlac(const fs::path& file);
// ffprobe's MD5 of each audio packet, in order.
std::vector<std::string> PacketHashes(const fs::path& file);
// Tags as mutagen reads them ("easy" keys: title, artist, album, tracknumber, genre,
// date, comment where present), one "key=value" per line, sorted.
std::string MutagenTags(const fs::path& file);

}  // namespace albumtest
