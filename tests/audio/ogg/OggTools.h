#pragma once
// The Ogg Vorbis tools we did not write, as the Ogg tests use them (oggenc, oggdec,
// ogginfo, vorbiscomment, ffprobe), a walk over the page headers of a file's bytes, and
// streams rebuilt from a file's packets with libogg (for damaged and reordered fixtures).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/ogg/OggPacket.h"

namespace oggtools {

namespace fs = std::filesystem;

// Tones that change every two seconds over some noise, 16-bit, as a WAVE file.
bool MakeWave(const fs::path& wav, double seconds, int rate, int channels);
// oggenc -Q with the options (for example "-q 3 -t Title").
bool Encode(const fs::path& wav, const fs::path& ogg, const std::string& options);

// 16-bit little-endian PCM of each file from one oggdec -R run; empty for a file it failed on.
std::vector<std::vector<uint8_t>> DecodeAll(const std::vector<fs::path>& files);
// ogginfo's output over all the files, from one run.
std::string OggInfo(const std::vector<fs::path>& files);
// The "NAME=value" lines of vorbiscomment -l.
std::vector<std::string> Comments(const fs::path& file);
// The same of each file, from one shell that runs vorbiscomment on every file (it reads one).
std::vector<std::vector<std::string>> CommentsAll(const std::vector<fs::path>& files);

struct ProbedPacket {
  int64_t Pts = 0;
  int64_t Duration = 0;
  std::string Hash;
};
struct Probe {
  double StartTime = -1;
  int Channels = 0;
  uint32_t Rate = 0;
  std::vector<ProbedPacket> Packets;  // audio packets in order, as ffprobe lists them
};
// ffprobe's stream start time, channels and rate, and packet list with MD5 hashes.
Probe ProbeFile(const fs::path& file);
// The start times and packet lists of ProbeFile for every file, from one ffmpeg run that
// reads them all (ffprobe reads one file a run): the start time as ffmpeg describes each
// input, the packets as its frame checksums of the copied stream list them, with the hashes
// written as ffprobe writes them. Channels and rate are left out.
std::vector<Probe> ProbeAll(const std::vector<fs::path>& files);

struct Page {
  size_t Offset = 0;
  uint8_t Flags = 0;  // 1 continued, 2 beginning of stream, 4 end of stream
  int64_t Granule = 0;
  uint32_t Serial = 0;
  uint32_t Sequence = 0;
  int CompletedPackets = 0;
  size_t BodyOffset = 0;
  size_t BodyBytes = 0;
};
// The pages of a stream found by their "OggS" headers one after another; stops at bytes
// that are not a whole page.
std::vector<Page> Pages(const std::vector<uint8_t>& bytes);

// The packets of a file's logical streams, link after link of a chained file (each link's
// headers included), read with libogg.
std::vector<OggPacketCopy> Packets(const fs::path& file);
// A file's bytes with every page's serial number and checksum zeroed, for comparing outputs
// whose serial numbers were drawn each on its own; bytes after the last whole page stay.
std::vector<uint8_t> WithoutSerials(const fs::path& file);

// A stream of the packets with the serial; every packet is put in as given (flags,
// granule), and a page ends after each packet whose index is in flushAfter.
std::vector<uint8_t> BuildStream(const std::vector<OggPacketCopy>& packets, uint32_t serial,
                                 const std::vector<size_t>& flushAfter);

}  // namespace oggtools
