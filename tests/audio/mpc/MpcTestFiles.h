#pragma once
// Small helpers of the Musepack tests: rendered tags, a reader opened on a file.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/mpc/MPC_Splitter.h"

namespace mpctest {

// An APE tag and an ID3v1 record as our tag classes render them, with a title.
std::vector<uint8_t> ApeTag(const std::string& title);
std::vector<uint8_t> Id3v1Tag(const std::string& title);
std::vector<uint8_t> Id3v2Tag(const std::string& title);

// A splitter (so reader, writer and splitter at once) opened on the file; IsOpen tells.
std::unique_ptr<MPC_Splitter> OpenMpc(const std::filesystem::path& file);

}  // namespace mpctest
