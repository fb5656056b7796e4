/*
 * Gathers SV8 files in the caller's folder from two independent sources, an encoder run and a
 * shared fixture, so the list may hold two, one or none.
 */
#include "tests/common/MusepackSv8.h"

#include "tests/common/TestSupport.h"

namespace testsupport {

std::filesystem::path MakeSv8Musepack(const std::filesystem::path& folder, const std::string& name) {
  if (!HaveTool("mpcenc") || !HaveTool("sox")) return {};
  const std::filesystem::path wav = folder / (name + ".wav"), mpc = folder / name;
  // The && runs mpcenc only after sox has written the WAVE, so one exit code covers both steps.
  const std::string command = "sox -n -r 44100 -c 2 -b 16 " + ShellQuote(wav.string()) + " synth 1 sine 440 && " +
                              "mpcenc --silent --overwrite " + ShellQuote(wav.string()) + " " +
                              ShellQuote(mpc.string());
  if (Run(command, true).exitCode != 0 || !std::filesystem::exists(mpc)) return {};
  return mpc;
}

std::vector<std::filesystem::path> Sv8Files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::path made = MakeSv8Musepack(folder); !made.empty()) files.push_back(made);
  const std::filesystem::path shared = SharedFixtures();
  if (!shared.empty() && std::filesystem::exists(shared / "sv8_header.mpc")) {
    // The fixture is copied, so a test works on its own file; without overwrite_existing a second
    // call on the same folder would throw.
    std::filesystem::copy_file(shared / "sv8_header.mpc", folder / "sv8_header.mpc",
                               std::filesystem::copy_options::overwrite_existing);
    files.push_back(folder / "sv8_header.mpc");
  }
  return files;
}

}  // namespace testsupport
