/*
 * Checks split FLAC files against what the external tools say of them. A Source holds a decoded
 * input and its frame starts, from which Frames cuts the audio a track should contain. SplitRun
 * collects files into a sheet, runs the FLAC splitter over it and keeps the reports, so its files
 * must be added before Run. ExpectOutputs then runs the tools over the written tracks and compares
 * audio, metadata blocks and seek points with the expectation, ending with the project's own
 * reader.
 */
#include "tests/audio/flac/FlacSplitChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioSplitterFactory.h"
#include "audio/flac/FLAC_Reader.h"
#include "audio/flac/FLAC_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Track.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

namespace flacsplit {

using testsupport::U16;
using testsupport::U8;

namespace {

// A source of a decode from sample `from` on and its frames as flac -a lists them.
Source Measured(const fs::path& path, int64_t from, std::vector<uint8_t> pcm,
                const std::vector<flactools::AnalyzedFrame>& frames) {
  // Frame starts are running sums of the block sizes: sizes 4096, 4096 and 1000 give starts 0,
  // 4096 and 8192 and a total of 9192. They count from the start of the file even when the decode
  // begins later at `from`.
  Source s;
  s.Path = path;
  s.PcmStart = from;
  s.Pcm = std::move(pcm);
  int64_t start = 0;
  for (const auto& f : frames) {
    s.FrameStarts.push_back(start);
    start += f.BlockSize;
    s.Rate = f.SampleRate;
  }
  s.Total = start;
  // The bytes per sample, over all channels, come from the decode: 36768 bytes for 9192 samples
  // give 4. A start at or past the end gives 0 and avoids a division by zero.
  s.SampleBytes = s.Total > from ? s.Pcm.size() / static_cast<size_t>(s.Total - from) : 0;
  EXPECT_GT(s.Total, from) << path;
  // The division above drops a remainder, so this catches a decode that does not hold a whole
  // number of samples.
  EXPECT_EQ(s.Pcm.size(), static_cast<size_t>(s.Total - from) * s.SampleBytes) << path;
  return s;
}

}  // namespace

Source Source::Load(const fs::path& path, int64_t from) {
  return Measured(path, from, flactools::DecodeWithFlac(path, from), flactools::Analyze(path));
}

std::vector<Source> Source::LoadAll(const std::vector<fs::path>& paths) {
  std::vector<flactools::FileReport> reports = flactools::ReportAll(paths, {.Test = false, .List = false});
  std::vector<Source> sources;
  for (size_t k = 0; k < paths.size(); ++k) {
    // The PCM is moved out of the report to avoid a copy, so reports[k] must not be asked for it
    // afterwards.
    sources.push_back(Measured(paths[k], 0, std::move(reports[k].FlacPcm), reports[k].Frames));
  }
  return sources;
}

// Returns the audio of the frames that start in [first, end); a negative end means the end of the
// file. Both bounds move up to the next frame start: with frames at 0, 4096 and 8192, the range
// 4000 to 5000 gives samples 4096 to 8191. Neighbouring ranges therefore share no frame and lose
// none.
std::vector<uint8_t> Source::Frames(int64_t first, int64_t end) const {
  if (end < 0) end = Total;
  auto from = std::lower_bound(FrameStarts.begin(), FrameStarts.end(), first);
  auto to = std::lower_bound(FrameStarts.begin(), FrameStarts.end(), end);
  const int64_t a = from == FrameStarts.end() ? Total : *from;
  const int64_t b = to == FrameStarts.end() ? Total : *to;
  // Empty when no frame starts in the range, or when it begins before the decoded part, where the
  // offset into Pcm would be negative.
  if (b <= a || a < PcmStart) return {};
  const long bytes = static_cast<long>(SampleBytes);
  return std::vector<uint8_t>(Pcm.begin() + (a - PcmStart) * bytes, Pcm.begin() + (b - PcmStart) * bytes);
}

int Source::LengthInCdFrames() const {
  // Rounds up to whole CD frames of 1/75 second, so the length covers the last samples: 44100
  // samples at 44100 Hz give 75, and 44101 give 76.
  return static_cast<int>((Total * 75 + Rate - 1) / Rate);
}

void SplitRun::AddFile(const fs::path& path, int lengthInCdFrames, const std::vector<TrackSpec>& tracks) {
  splitsheet::AddFile(Sheet, path, lengthInCdFrames, tracks);
}

void SplitRun::Run(bool addGaps, bool writeComment) {
  bool available = false;
  auto splitter = CreateSplitter(u"x.flac", FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
  ASSERT_TRUE(splitter);
  // Makes sure the factory chose the FLAC splitter, as the checks of the output would otherwise be
  // about another one.
  ASSERT_NE(dynamic_cast<FLAC_Splitter*>(splitter.get()), nullptr);
  if (!WebAddress.empty()) splitter->WebAddress = WebAddress;
  // Called for each track during Split. Title and artist are replaced by fixed values that the
  // output checks can predict; the other tags pass through.
  splitter->OnTrack = [this, writeComment](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{U16(Output(overall).string()), tags};
    request.Tags.Title = U16("Track " + std::to_string(overall + 1));
    request.Tags.Artist = u"Artist";
    request.Tags.WriteFlac = writeComment ? 1 : 0;
    return request;
  };
  // Reports are appended and not cleared, so a second Run on the same object adds to those of the
  // first.
  splitter->OnSplitReport = [this](const Audio_SplitReport& r) { Reports.push_back(r); };
  splitter->Split(Sheet, addGaps);
}

fs::path SplitRun::Output(int overall) const {
  const std::string number = std::to_string(overall + 1);
  // Pads to two digits: track 0 becomes 01.flac, and track 9 becomes 10.flac.
  return Out / ((number.size() < 2 ? "0" : "") + number + ".flac");
}

std::pair<int64_t, int64_t> SplitRun::Stretch(int f, int i, bool addGaps, uint32_t rate) const {
  return splitsheet::Stretch(Sheet, f, i, addGaps, rate);
}

int SplitRun::StatusOf(int overall) const { return splitsheet::StatusOf(Reports, overall); }

namespace {

uint64_t Leading(const flactools::ListedBlock& b, const std::string& key) {
  const auto it = b.Fields.find(key);
  // stoull reads the leading digits and ignores a unit after them. A missing key gives the largest
  // 64-bit value, so the comparison fails with a message and no exception is thrown.
  return it == b.Fields.end() ? ~uint64_t{0} : std::stoull(it->second);
}

// ffmpeg's raw format for samples of this many bytes (of all channels).
std::string FfmpegFormat(size_t sampleBytes) { return sampleBytes % 3 == 0 ? "s24le" : "s16le"; }

// The checks of ExpectOutput on what the tools said of the output.
void ExpectReport(const fs::path& output, const flactools::FileReport& tools, const std::vector<uint8_t>& pcm,
                  size_t sampleBytes, const OutputExpectation& expectation) {
  ASSERT_TRUE(fs::exists(output));
  EXPECT_TRUE(tools.TestPasses);
  const std::vector<uint8_t>& decoded = tools.FlacPcm;
  EXPECT_EQ(decoded.size(), pcm.size());
  EXPECT_TRUE(decoded == pcm) << "flac -d";
  EXPECT_TRUE(tools.FfmpegPcm == pcm) << "ffmpeg";

  const auto& frames = tools.Frames;
  const auto& blocks = tools.Blocks;
  // The blocks are read by index below, and even an output without a comment has four of them.
  ASSERT_GE(blocks.size(), 4u);
  const auto& info = blocks[0];
  ASSERT_EQ(info.Type, 0);
  const uint64_t samples = sampleBytes ? pcm.size() / sampleBytes : 0;
  EXPECT_EQ(Leading(info, "total samples"), samples);
  // A track without audio has no frames, and then there are no sizes or first offset to compare.
  if (!frames.empty()) {
    int64_t minBytes = INT64_MAX, maxBytes = 0;
    uint32_t minBlock = UINT32_MAX, maxBlock = 0;
    for (const auto& f : frames) {
      minBytes = std::min(minBytes, f.Bytes);
      maxBytes = std::max(maxBytes, f.Bytes);
      minBlock = std::min(minBlock, f.BlockSize);
      maxBlock = std::max(maxBlock, f.BlockSize);
    }
    EXPECT_EQ(Leading(info, "minimum framesize"), static_cast<uint64_t>(minBytes));
    EXPECT_EQ(Leading(info, "maximum framesize"), static_cast<uint64_t>(maxBytes));
    if (expectation.SampleNumbered) {
      EXPECT_EQ(Leading(info, "minimum blocksize"), minBlock);
      EXPECT_EQ(Leading(info, "maximum blocksize"), maxBlock);
    } else {
      // A fixed-size stream names its first frame's size; only the last frame may be shorter.
      EXPECT_EQ(Leading(info, "minimum blocksize"), frames[0].BlockSize);
      EXPECT_EQ(Leading(info, "maximum blocksize"), frames[0].BlockSize);
    }
    // A negative offset in the expectation means that the exact place is not known, and only a
    // lower bound is checked.
    if (expectation.FirstFrameOffset >= 0) EXPECT_EQ(frames[0].Offset, expectation.FirstFrameOffset);
    else EXPECT_GT(frames[0].Offset, 32772);
  }

  // APPLICATION, SEEKTABLE, then the comment when there is one, then PADDING.
  ASSERT_EQ(blocks[1].Type, 2);
  EXPECT_EQ(blocks[1].Fields.at("application ID"), "52757a6f");
  const std::string text = "Korvalin (" + expectation.WebAddress + ")";
  EXPECT_NE(std::find_if(blocks[1].Lines.begin(), blocks[1].Lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; }),
            blocks[1].Lines.end());
  ASSERT_EQ(blocks[2].Type, 3);
  // One seek point for every 50 frames, rounded up: 101 frames give 3 points, at frames 0, 50 and
  // 100. Offsets count from the first frame, not from the start of the file.
  const size_t points = (frames.size() + 49) / 50;
  EXPECT_EQ(Leading(blocks[2], "seek points"), points);
  std::vector<std::string> expectedPoints;
  int64_t sample = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i % 50 == 0) {
      expectedPoints.push_back("point " + std::to_string(i / 50) + ": sample_number=" + std::to_string(sample) +
                               ", stream_offset=" + std::to_string(frames[i].Offset - frames[0].Offset) +
                               ", frame_samples=" + std::to_string(frames[i].BlockSize));
    }
    sample += frames[i].BlockSize;
  }
  std::vector<std::string> listedPoints;
  for (const auto& line : blocks[2].Lines) {
    if (line.rfind("point ", 0) == 0) listedPoints.push_back(line);
  }
  EXPECT_EQ(listedPoints, expectedPoints);
  size_t next = 3;
  if (expectation.HasComment) {
    ASSERT_EQ(blocks[3].Type, 4);
    const auto& lines = blocks[3].Lines;
    const auto has = [&](const std::string& field) {
      // Compares the end of the line, since the tool puts an index in front of each entry. The ":
      // " in the field ties the match to a whole tag name.
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() >= field.size() && l.compare(l.size() - field.size(), field.size(), field) == 0;
      });
    };
    EXPECT_TRUE(has(": TITLE=" + expectation.Title));
    EXPECT_TRUE(has(": ARTIST=Artist"));
    EXPECT_TRUE(has(": NOTES=" + text));
    next = 4;
  }
  // The padding must come right after the last expected block and be the final one, so an extra
  // block fails here.
  ASSERT_EQ(blocks.size(), next + 1);
  EXPECT_EQ(blocks[next].Type, 1);
  EXPECT_TRUE(blocks[next].Last);

  // Our own reader finds nothing wrong either.
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(output.string())));
  EXPECT_FALSE(reader.Scan(false));
  EXPECT_EQ(reader.SampleCount, samples);
}

}  // namespace

void ExpectOutput(const fs::path& output, const std::vector<uint8_t>& pcm, size_t sampleBytes,
                  const OutputExpectation& expectation) {
  ExpectOutputs({{output, pcm, sampleBytes, expectation}});
}

void ExpectOutputs(const std::vector<OutputCheck>& checks) {
  std::vector<fs::path> outputs;
  flactools::ToolRuns runs;
  for (const OutputCheck& c : checks) {
    outputs.push_back(c.Output);
    // One format per output in the same order, as the tool run matches the two lists by position.
    runs.FfmpegFormats.push_back(FfmpegFormat(c.SampleBytes));
  }
  const std::vector<flactools::FileReport> reports = flactools::ReportAll(outputs, runs);
  for (size_t k = 0; k < checks.size(); ++k) {
    const OutputCheck& c = checks[k];
    SCOPED_TRACE((c.Output.parent_path().filename() / c.Output.filename()).string());
    ExpectReport(c.Output, reports[k], c.Pcm, c.SampleBytes, c.Expectation);
  }
}

}  // namespace flacsplit
