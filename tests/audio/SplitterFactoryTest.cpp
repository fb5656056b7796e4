// The extension table behind CreateSplitter.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "audio/AudioSplitterFactory.h"
#include "audio/ape/Ape_Library.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wv/WvTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(SplitterFactory, ExtensionsAreTakenFromTheLastDot) {
  struct Case {
    std::u16string Path;
    std::u16string Extension;
  };
  const Case cases[] = {
      {u"/m/a.wav", u".wav"},
      {u"/m/A.WAVE", u".wave"},
      {u"/m/a.b.Flac", u".flac"},
      {u"/m/noext", u""},
      {u"/m.d/file", u".d/file"},  // a dot only in a folder name names no format
      {u"x." + std::u16string(63, u'a'), u"." + std::u16string(63, u'a')},
      {u"x." + std::u16string(64, u'a'), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitterExtension(c.Path), c.Extension) << testsupport::U8(c.Path);
}

TEST(SplitterFactory, SplitterByExtension) {
  UnloadApeLibrary();
  struct Case {
    std::u16string Path;
    bool Made;
    bool LibraryAvailable;
  };
  const Case cases[] = {
      {u"/m/a.wav", true, true},     {u"/m/a.WAV", true, true},   {u"/m/a.wave", true, true},
      {u"/m/noext", false, true},    {u"/m.wav/file", false, true}, {u"/m/a.xyz", false, true},
      {u"/m/a.ape", false, false},   {u"/m/a.Mac", false, false}, {u"/m/a.fla", true, true},
      {u"/m/a.FLAC", true, true},
      {u"/m/a.MPC", true, true},
      {u"/m/a.ogg", true, true},     {u"/m/a.OGA", true, true},
      {u"/m/a.Wv", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::U8(c.Path));
    bool available = !c.LibraryAvailable;
    const auto splitter = CreateSplitter(c.Path, FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
    EXPECT_EQ(splitter != nullptr, c.Made);
    EXPECT_EQ(available, c.LibraryAvailable);
  }
  EXPECT_EQ(CreateSplitter(u"a.wav", FileIO_None, FileIO_None, nullptr) != nullptr, true);
}

// Every format in the table opens a file of its own kind through the splitter the table makes.
TEST(SplitterFactory, EveryBuiltFormatOpensAFixture) {
  testsupport::TempDir dir;
  const auto wave = [&](const std::string& name) {
    const auto path = dir / name;
    testsupport::WriteBytes(path, wavetest::MakeRiff({{"fmt ", wavetest::FmtBody(1, 2, 44100, 16)},
                                                       {"data", std::vector<uint8_t>(4000)}}));
    return path;
  };
  const auto mpeg = [&](const std::string& name, uint32_t header) {
    const auto path = dir / name;
    testsupport::WriteBytes(path, mp3test::Frames(header, 10));
    return path;
  };
  const auto flac = [&](const std::string& name) {
    const auto path = dir / name;
    testsupport::WriteBytes(path, flacsynth::FixedStream(10, 4096));
    return path;
  };
  // Encoded by oggenc, which the test script installs.
  const auto ogg = [&](const std::string& name) {
    const auto path = dir / name;
    std::filesystem::copy_file(oggtest::Encoded(oggtest::Mono()), path);
    return path;
  };
  // APE: a small file of the APE fuzz seeds, read through our codec library.
  const auto ape = [&](const std::string& name) {
    EXPECT_TRUE(apetest::LoadOurLibrary());
    const auto path = dir / name;
    std::filesystem::copy_file(testsupport::SourceDir() / "fuzz/seeds/ape/tone-u8-mono-fast.ape", path);
    return path;
  };
  const auto asf = [&](const std::string& name) {
    const auto path = dir / name;
    testsupport::WriteBytes(path, wmatest::MakeAsf({}).Bytes);
    return path;
  };
  const auto tta = [&](const std::string& name) {
    const auto path = dir / name;
    ttatest::EncodeWithOurs(path, ttatest::PcmHeader(44100, 2, 16, 5000), std::vector<int32_t>(10000, 7));
    return path;
  };
  const std::map<std::u16string, std::function<std::filesystem::path()>> fixtures = {
      {u".mp3", [&] { return mpeg("a.mp3", mp3test::Mpeg1L3_128k_44100); }},
      {u".mp2", [&] { return mpeg("a.mp2", 0xFFFDA000); }},
      {u".mp1", [&] { return mpeg("a.mp1", mp3test::Mpeg1L1_32k_44100); }},
      {u".wav", [&] { return wave("a.wav"); }},
      {u".wave", [&] { return wave("a.wave"); }},
      {u".fla", [&] { return flac("a.fla"); }},
      {u".flac", [&] { return flac("a.flac"); }},
      {u".mpc", [&] {
         testsupport::WriteBytes(dir / "a.mpc", mpcsynth::Make(mpcsynth::Stream{}).Bytes);
         return dir / "a.mpc";
       }},
      {u".ogg", [&] { return ogg("a.ogg"); }},
      {u".oga", [&] { return ogg("a.oga"); }},
      {u".ape", [&] { return ape("a.ape"); }},
      {u".mac", [&] { return ape("a.mac"); }},
      {u".wma", [&] { return asf("a.wma"); }},
      {u".asf", [&] { return asf("a.asf"); }},
      {u".tta", [&] { return tta("a.tta"); }},
      {u".wv", [&] { return wvtest::SourceFile("normal"); }},
  };
  for (const AudioFormatEntry& entry : AudioFormatTable()) {
    if (!entry.Create) continue;
    SCOPED_TRACE(testsupport::U8(std::u16string(entry.Extension)));
    const auto fixture = fixtures.find(std::u16string(entry.Extension));
    ASSERT_NE(fixture, fixtures.end()) << "no fixture for this format";
    const std::filesystem::path path = fixture->second();
    bool available = false;
    auto splitter = CreateSplitter(testsupport::U16(path.string()), FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->Open(testsupport::U16(path.string())));
    // The length as the application asks for it: a quick scan, then the duration.
    splitter->Scan(true);
    EXPECT_GT(splitter->GetDuration(), 0.0);
  }
  UnloadApeLibrary();
}

// A mode that makes no byte file gives a splitter whose Open fails.
TEST(SplitterFactory, NoFileModeMakesASplitterThatCannotOpen) {
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir / "a.wav", wavetest::MakeRiff({{"fmt ", wavetest::FmtBody(1, 2, 44100, 16)},
                                                              {"data", std::vector<uint8_t>(40)}}));
  auto splitter = CreateSplitter(u"a.wav", FileIO_None, FileIO_None, nullptr);
  ASSERT_NE(splitter, nullptr);
  EXPECT_FALSE(splitter->Open(dir.u16("a.wav")));
}

}  // namespace
