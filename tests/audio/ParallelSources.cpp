#include "tests/audio/ParallelSources.h"

#include <string>

#include "platform/FilePaths.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/audio/wv/WvTestFiles.h"
#include "tests/common/BuildTreeFixture.h"

namespace parallelsplit {

namespace {

// 14 s of two different channels with noise in them, as ffmpeg writes it in TTA, WAVE and
// FLAC (one run for all); the path of source.<extension>.
fs::path FfmpegSource(const std::string& extension) {
  static const fs::path folder = testsupport::BuildTreeFixture(
      "parallel-sources", "ffmpeg", "aevalsrc 14 s stereo s16 44100, tta, wav and flac", [](const fs::path& made) {
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"aevalsrc=exprs='0.4*sin(440*2*PI*t)+0.05*random(0)|"
            "0.3*sin(661*2*PI*t)+0.05*random(1)':s=44100:d=14\" -c:a tta -sample_fmt s16 " +
            testsupport::ShellQuote((made / "source.tta").string()) + " -c:a pcm_s16le " +
            testsupport::ShellQuote((made / "source.wav").string()) + " -c:a flac -sample_fmt s16 " +
            testsupport::ShellQuote((made / "source.flac").string());
        return testsupport::Run(command, true).exitCode == 0;
      });
  return folder.empty() ? fs::path() : folder / ("source." + extension);
}

}  // namespace

fs::path WmaAlbum() {
  static const fs::path folder = testsupport::BuildTreeFixture(
      "parallel-sources", "wma-album", "MakeTone album.wma 30 s: wmav2 64 kbit/s, packets of 1000 bytes",
      [](const fs::path& made) { return !wmatest::MakeTone(made, "album.wma", 30, "").empty(); });
  return folder.empty() ? fs::path() : folder / "album.wma";
}
const std::vector<int> WmaAlbumStarts = {0, 600, 1283};

std::vector<SourceFormat> Formats() {
  std::vector<SourceFormat> formats;
  if (testsupport::HaveTool("ffmpeg")) {
    const fs::path tta = FfmpegSource("tta");
    if (!tta.empty()) {
      formats.push_back({"TTA", tta, {0, 150, 157, 400, 700, 730, 1000, 1100}, sourcedamage::ZeroInsideTtaFrame});
      // Tracks of a few kernel copy runs, one of a single CD frame, the last past the audio.
      formats.push_back({"WAVE", FfmpegSource("wav"), {0, 150, 151, 400, 700, 730, 1000, 1100}, nullptr});
      // Zeros inside a frame in the middle: it and the frames they reach are skipped, and
      // counted from the numbers of the frame found after them. Track 2 is one CD frame
      // that holds the start of frame 20 (of 4608 samples).
      formats.push_back({"FLAC", FfmpegSource("flac"), {0, 156, 157, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); }});
    }
  }
  if (testsupport::HaveTool("lame") && testsupport::HaveTool("ffmpeg")) {
    static const fs::path folder = testsupport::BuildTreeFixture(
        "parallel-sources", "lame", "lame -V 2 of a 14 s tone", [](const fs::path& made) {
          return !mp3test::Make(made, mp3test::Kind::VbrXing, 14.0).empty();
        });
    if (!folder.empty())
      // Zeros over a frame header in the middle: the bytes up to the next frame are skipped.
      formats.push_back({"MP3", folder / (std::string(mp3test::KindName(mp3test::Kind::VbrXing)) + "-0.mp3"),
                         {0, 150, 151, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 600); }});
  }
  {
    // Musepack SV7, which no tool here writes: 14 s of sound frames made bit by bit, their
    // scale factors stepped from the frames before. Tracks 2 and 3, of one and two CD
    // frames, each hold one frame's start.
    static const testsupport::TempDir folder;
    static const fs::path sv7 = [] {
      mpcsynth::Stream stream;
      stream.Frames = 540;
      stream.Sound = true;
      stream.RestFrames = 7;
      stream.Seed = 81;
      testsupport::WriteBytes(folder / "source.mpc", mpcsynth::Make(stream).Bytes);
      return folder / "source.mpc";
    }();
    // Zeros inside a frame in the middle: it is copied as it stands, told as damaged.
    formats.push_back({"Musepack", sv7, {0, 150, 151, 153, 400, 700, 730, 1000, 1100},
                       [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 16); }});
  }
  if (testsupport::HaveTool("ffmpeg")) {
    static const fs::path folder = testsupport::BuildTreeFixture(
        "parallel-sources", "wma", "MakeTone tone.wma 14 s: wmav2 64 kbit/s, packets of 1000 bytes",
        [](const fs::path& made) { return !wmatest::MakeTone(made, "tone.wma", 14, "").empty(); });
    if (!folder.empty())
      // Every track holds a packet's start (they last 125 ms). Zeros over the middle of a
      // packet: it is copied as it is, and told.
      formats.push_back({"WMA", folder / "tone.wma", {0, 150, 170, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 600); },
                         wmatest::WithoutFileIdentity, WmaAlbum(), WmaAlbumStarts});
  }
  if (testsupport::HaveTool("oggenc") && testsupport::HaveTool("ffmpeg")) {
    // 10 s; zeros in the middle break a page's checksum, which makes a hole in the stream.
    const fs::path ogg = oggtest::Encoded(oggtest::Mono());
    if (!ogg.empty())
      formats.push_back({"Ogg Vorbis", ogg, {0, 150, 151, 300, 450, 480, 600, 800},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); },
                         oggtools::WithoutSerials});
  }
  if (testsupport::HaveTool("wavpack") && testsupport::HaveTool("sox"))
    formats.push_back({"WavPack", wvtest::SourceFile("normal"), {0, 40, 75, 120, 180, 200, 300},
                       sourcedamage::ZeroInsideUnitAfter("wvpk", 100)});
  if (apetest::HaveApeTools() && apetest::LoadOurLibrary())
    formats.push_back({"APE", apetest::Fixture("s16_stereo_c2000").Ape, {0, 60, 90, 200, 260, 300, 700},
                       [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); }});
  return formats;
}

CUE_Sheet SheetOf(const SourceFormat& format, const fs::path& source) {
  CUE_Sheet sheet;
  std::vector<std::vector<std::pair<int, int>>> tracks;
  for (int start : format.Starts) tracks.push_back({{1, start}});
  splitsheet::AddFiles(sheet, {{source.empty() ? format.Source : source, tracks}});
  return sheet;
}

StopWhen StopOnceAsked(size_t tracks) {
  return [tracks](const SplitRun& run) { return run.Asked.size() >= tracks; };
}
StopWhen StopOnceReported(int tracks) {
  return [tracks](const SplitRun& run) { return run.Reported >= tracks; };
}

SplitRun SplitWith(const CUE_Sheet& sheet, const fs::path& folder, int threads, const StopWhen& stop,
                   const std::function<void(int)>& asked) {
  SplitRun run;
  splitsheet::SplitOptions options;
  options.MakeFolder = true;
  options.Threads = threads;
  options.Progress = [&run](int64_t position, int64_t total) { run.Progress.emplace_back(position, total); };
  options.Tags = [&run, &asked](int overall, ANY_Tags& tags) {
    if (asked) asked(overall);
    run.Asked.push_back(overall);
    tags.Title = u"Track " + std::u16string(1, static_cast<char16_t>(u'A' + overall));
  };
  options.Reported = [&run](const Audio_SplitReport& report) { run.Reported += report.IsTrack() ? 1 : 0; };
  if (stop) options.Stop = [&run, &stop] { return stop(run); };
  run.Outcome = splitsheet::Split(sheet, folder, options);
  return run;
}

std::vector<int> OverallOrder(const std::vector<Audio_SplitReport>& reports) {
  std::vector<int> order;
  for (const Audio_SplitReport& report : reports) order.push_back(report.OverallIndex);
  return order;
}

}  // namespace parallelsplit
