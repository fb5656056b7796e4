#pragma once
// Verification of a whole APE file: every frame decoded with its CRC checked, then the
// file's stored MD5 (files of 3.98 and later) compared with the MD5 of its stored data.
#include <string>

namespace apecodec {

using ProgressCallback = void (*)(int percentDone);

// progress (and *percentDone) receive the thousandths of a percent done, 0 to 100000; a
// non-zero *killFlag stops the work. quick checks only the MD5 where the file has one.
int VerifyApeFile(const std::string& path, int* percentDone, ProgressCallback progress, const int* killFlag,
                  bool quick);

}  // namespace apecodec
