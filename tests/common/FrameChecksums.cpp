/*
 * Turns comma-separated checksum lines into packet records, in file order, passing over blank
 * lines, '#' lines and rows of fewer than six fields.
 */
#include "tests/common/FrameChecksums.h"

#include <cstdlib>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace testsupport {

std::vector<FrameChecksum> ReadFrameChecksums(const std::filesystem::path& file) {
  std::vector<FrameChecksum> packets;
  std::istringstream lines(ReadText(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      // A field of nothing but blanks is kept as an empty string, so the fields after it keep
      // their index.
      const size_t begin = field.find_first_not_of(' ');
      fields.push_back(begin == std::string::npos ? std::string() : field.substr(begin));
    }
    if (fields.size() < 6) continue;
    // Field 0, the stream number, is dropped: packets of several streams come back in one list.
    packets.push_back({std::atoll(fields[1].c_str()), std::atoll(fields[2].c_str()), std::atoll(fields[3].c_str()),
                       std::atoll(fields[4].c_str()), "MD5:" + fields[5]});
  }
  return packets;
}

}  // namespace testsupport
