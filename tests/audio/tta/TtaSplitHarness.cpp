/*
 * Drives the TTA splitter over a sheet built in code and turns what it writes into bytes a test
 * can compare. AddFile fills Sheet, then Run cuts it and appends to Reports, which both the stop
 * request and StatusOf read. Output gives a track's path to the splitter's callback and to the
 * tests alike, so the two cannot disagree. FfmpegDecodeAll leaves its PCM on disk beside each
 * input, where a later reader can pick it up.
 */
#include "tests/audio/tta/TtaSplitHarness.h"

#include <gtest/gtest.h>

#include "audio/AudioSplitterFactory.h"
#include "audio/tta/TTA_Splitter.h"
#include "tests/common/TestSupport.h"

namespace ttatest {

using testsupport::ShellQuote;
using testsupport::U16;
using testsupport::ReadBytes;

std::vector<uint8_t> PcmSource::Slice(int64_t first, int64_t end) const {
  // A negative or too large end becomes Total(); a source with SampleBytes 0 has Total() 0 and so
  // gives an empty result. With 4 bytes per sample, [10, 20) is bytes 40 to 80.
  if (end < 0 || end > Total()) end = Total();
  if (first < 0 || first >= end) return {};
  return std::vector<uint8_t>(Pcm.begin() + static_cast<long>(static_cast<size_t>(first) * SampleBytes),
                              Pcm.begin() + static_cast<long>(static_cast<size_t>(end) * SampleBytes));
}

std::vector<std::vector<uint8_t>> FfmpegDecodeAll(const std::vector<fs::path>& files, const std::string& rawFormat,
                                                  std::string& errors) {
  return FfmpegDecodeAll(files, std::vector<std::string>(files.size(), rawFormat), errors);
}

std::vector<std::vector<uint8_t>> FfmpegDecodeAll(const std::vector<fs::path>& files,
                                                  const std::vector<std::string>& rawFormats, std::string& errors) {
  // Appended, not swapped for the extension: 01.tta decodes to 01.tta.pcm.
  const auto pcmOf = [](const fs::path& f) { return f.string() + ".pcm"; };
  const auto read = [&] {
    std::vector<std::vector<uint8_t>> decoded;
    // One entry per file, empty where no PCM exists, so that result k belongs to files[k].
    for (const fs::path& f : files)
      decoded.push_back(fs::exists(pcmOf(f)) ? ReadBytes(pcmOf(f)) : std::vector<uint8_t>{});
    return decoded;
  };
  std::string clear, inputs, outputs;
  for (size_t k = 0; k < files.size(); ++k) {
    // Without this, PCM left by an earlier decode would pass for the result of a file that fails
    // now.
    clear += "rm -f " + ShellQuote(pcmOf(files[k])) + "; ";
    inputs += " -i " + ShellQuote(files[k].string());
    // Ties output k to the first audio stream of input k; at() throws when there are fewer formats
    // than files.
    outputs += " -map " + std::to_string(k) + ":a:0 -f " + rawFormats.at(k) + " " + ShellQuote(pcmOf(files[k]));
  }
  if (files.empty()) return {};
  const auto all =
      testsupport::Run(clear + "ffmpeg -nostdin -hide_banner -v error -xerror -y" + inputs + outputs, true);
  // Exit code 0 is not enough: a printed message also sends the batch to the file-by-file pass.
  if (all.exitCode == 0 && all.output.empty()) {
    errors.clear();
    return read();
  }
  // File by file: the messages then say which file they are about.
  std::string batch;
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string pcm = ShellQuote(pcmOf(files[k]));
    // A failure is caught inside its own line, so the shell goes on to the next file; the second
    // rm drops PCM written before the failure.
    batch += "rm -f " + pcm + "; ffmpeg -nostdin -hide_banner -v error -xerror -i " + ShellQuote(files[k].string()) +
             " -f " + rawFormats.at(k) + " " + pcm + " || { echo 'refused: " + files[k].filename().string() +
             "'; rm -f " + pcm + "; }\n";
  }
  errors = testsupport::Run(batch, true).output;
  return read();
}

void TtaSplitRun::AddFile(const fs::path& path, int lengthInCdFrames, const std::vector<TrackSpec>& tracks) {
  splitsheet::AddFile(Sheet, path, lengthInCdFrames, tracks);
}

void TtaSplitRun::Run(bool addGaps, int stopAfter) {
  bool available = false;
  auto splitter = CreateSplitter(u"x.tta", FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
  // A fatal assertion returns from Run only, not from the calling test, which then goes on with no
  // new reports.
  ASSERT_TRUE(splitter);
  ASSERT_NE(dynamic_cast<TTA_Splitter*>(splitter.get()), nullptr);
  // overall counts from 0 across the sheet: track 0 becomes "Track 1" in 01.tta. Tags other than
  // title and artist stay as the splitter passed them.
  splitter->OnTrack = [this](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{U16(Output(overall).string()), tags};
    request.Tags.Title = U16("Track " + std::to_string(overall + 1));
    request.Tags.Artist = u"Artist";
    request.Tags.WriteID3v1 = request.Tags.WriteID3v2 = 1;
    return request;
  };
  splitter->OnSplitReport = [this](const Audio_SplitReport& r) { Reports.push_back(r); };
  splitter->TrackThreads = Threads;
  if (stopAfter >= 0) {
    // Reports is not cleared between runs, so a second Run on the same object counts the earlier
    // reports too.
    splitter->OnStopRequest = [this, stopAfter] { return static_cast<int>(Reports.size()) >= stopAfter; };
  }
  splitter->Split(Sheet, addGaps);
}

fs::path TtaSplitRun::Output(int overall) const {
  const std::string number = std::to_string(overall + 1);
  // Pads to two digits: 0 gives 01.tta, 9 gives 10.tta, 99 gives 100.tta.
  return Out / ((number.size() < 2 ? "0" : "") + number + ".tta");
}

std::pair<int64_t, int64_t> TtaSplitRun::Stretch(int f, int i, bool addGaps, uint32_t rate) const {
  return splitsheet::Stretch(Sheet, f, i, addGaps, rate);
}

int TtaSplitRun::StatusOf(int overall) const { return splitsheet::StatusOf(Reports, overall); }

std::vector<uint8_t> WrapInTags(const fs::path& file, const std::string& title, const std::string& artist) {
  std::vector<uint8_t> bytes = HandMadeID3v2(title);
  const size_t before = bytes.size();
  // Read in full before the same path is written again below. The length of the returned tag is
  // also the offset at which the old content now starts.
  const std::vector<uint8_t> stream = ReadBytes(file);
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  const std::vector<uint8_t> v1 = HandMadeID3v1(title, artist);
  bytes.insert(bytes.end(), v1.begin(), v1.end());
  testsupport::WriteBytes(file, bytes);
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(before));
}

std::vector<uint8_t> HandMadeID3v2(const std::string& title) {
  // The frame's size counts the text and the encoding byte before it, 13 for "Source title". Only
  // the lowest size byte is filled, so a title may have at most 254 bytes.
  std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, static_cast<uint8_t>(title.size() + 1), 0, 0, 0};
  frame.insert(frame.end(), title.begin(), title.end());
  const size_t size = frame.size() + 64;  // with padding
  // The size leaves out these 10 header bytes and holds seven bits per byte: 87 is stored as 0, 0,
  // 0, 87, and 200 as 0, 0, 1, 72.
  std::vector<uint8_t> tag = {'I',
                              'D',
                              '3',
                              3,
                              0,
                              0,
                              static_cast<uint8_t>((size >> 21) & 0x7F),
                              static_cast<uint8_t>((size >> 14) & 0x7F),
                              static_cast<uint8_t>((size >> 7) & 0x7F),
                              static_cast<uint8_t>(size & 0x7F)};
  tag.insert(tag.end(), frame.begin(), frame.end());
  tag.resize(10 + size, 0);
  return tag;
}

std::vector<uint8_t> HandMadeID3v1(const std::string& title, const std::string& artist) {
  std::vector<uint8_t> tag(128, 0);
  tag[0] = 'T';
  tag[1] = 'A';
  tag[2] = 'G';
  // Title and artist have fixed fields of 30 bytes, at 3 and 33. A longer text is cut so that it
  // cannot run into the next field; a shorter one keeps the zeros behind it.
  std::copy(title.begin(), title.begin() + static_cast<long>(std::min<size_t>(title.size(), 30)), tag.begin() + 3);
  std::copy(artist.begin(), artist.begin() + static_cast<long>(std::min<size_t>(artist.size(), 30)), tag.begin() + 33);
  tag[127] = 12;  // genre
  return tag;
}

}  // namespace ttatest
