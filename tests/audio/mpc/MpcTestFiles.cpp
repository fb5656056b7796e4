/*
 * Turns a title into the bytes of an APE, ID3v1 or ID3v2 tag, and opens a Musepack file for
 * reading and cutting. The tag functions differ only in the tag class they hand to Render, so a
 * field set there reaches all three kinds.
 */
#include "tests/audio/mpc/MpcTestFiles.h"

#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "platform/FilePaths.h"
#include "tests/common/TestSupport.h"

namespace mpctest {

namespace {

std::vector<uint8_t> Render(Base_Tags& tag, const std::string& title) {
  ANY_Tags any;
  ANY_Tags::SetText(any.Title, testsupport::U16(title));
  any.Track = 3;
  tag.FromAny(&any);
  tag.PrepareData();
  // A copy, since the tag object ends with the function that called Render.
  return std::vector<uint8_t>(tag.GetData(), tag.GetData() + tag.GetDataLength());
}

}  // namespace

std::vector<uint8_t> ApeTag(const std::string& title) {
  APE_Tags tag;
  return Render(tag, title);
}

std::vector<uint8_t> Id3v1Tag(const std::string& title) {
  ID3v1_Tags tag;
  return Render(tag, title);
}

std::vector<uint8_t> Id3v2Tag(const std::string& title) {
  ID3v2_Tags tag;
  return Render(tag, title);
}

std::unique_ptr<MPC_Splitter> OpenMpc(const std::filesystem::path& file) {
  auto splitter = std::make_unique<MPC_Splitter>(FileIO_PosixBuffered, MPC_Reader::BufferSize, FileIO_PosixBuffered,
                                                 MPC_Reader::BufferSize);
  splitter->Open(FromFsPath(file));
  return splitter;
}

}  // namespace mpctest
