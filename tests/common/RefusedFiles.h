#pragma once
// Files each reader refuses, made at test time, with the reason every place that shows a
// refusal (the report, the folder scan, the detection's box, the split's row) must give.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct RefusedFile {
  std::filesystem::path Path;
  std::u16string Reason;
};

// Makes the files in folder: Ogg Opus, Ogg Speex, FLAC in Ogg, MP3 in ASF, WMA Voice (a
// WMA file whose codec tag says so), video-only ASF, ASF of video and audio, a tags-only MP3, one-byte files of
// every extension without a codec library of its own, a WAVE named .mp3 and MPEG audio in
// a WAVE file. A case whose tool is missing is left out.
std::vector<RefusedFile> MakeRefusedFiles(const std::filesystem::path& folder);

}  // namespace testsupport
