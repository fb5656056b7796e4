/*
 * Measures a source Ogg file with outside tools, splits it along a cue sheet built in code and
 * compares the outputs with what the source says they must hold. A test takes a Source from
 * Source::Of, describes the tracks with SplitRun::AddFile, calls Run, and then checks statuses and
 * files. The expected side never asks the splitter: PacketRun works out from the sheet which
 * source packets belong to a track, and FromSource turns that run into packets, hashes, PCM and
 * comments. ExpectOutputs then reads the written files back through the tools and compares them
 * pair by pair.
 */
#include "tests/audio/ogg/OggSplitHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/AudioSplitterFactory.h"
#include "audio/ogg/OGG_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Track.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/common/TestSupport.h"

namespace oggsplit {

using testsupport::U16;

// The returned reference stays valid while more sources are measured, because a std::map does not
// move its elements on insertion. Tests rely on this when they hold two sources at once.
const Source& Source::Of(const fs::path& path) {
  static std::map<fs::path, Source> measured;
  if (auto it = measured.find(path); it != measured.end()) return it->second;
  Source s;
  s.Path = path;
  const oggtools::Probe probe = oggtools::ProbeFile(path);
  s.Probed = probe.Packets;
  s.Channels = probe.Channels;
  s.Rate = probe.Rate;
  s.Packets = oggtools::Packets(path);
  // The three Vorbis headers go, so that index j means the same packet in Packets as in Probed.
  // FirstAt's results are used to index both.
  if (s.Packets.size() >= 3) s.Packets.erase(s.Packets.begin(), s.Packets.begin() + 3);
  s.Pcm = oggtools::DecodeAll({path})[0];
  const auto pages = oggtools::Pages(testsupport::ReadBytes(path));
  if (!pages.empty()) {
    s.Serial = pages.front().Serial;
    s.FinalGranule = pages.back().Granule;
  }
  if (auto reader = oggtest::OpenOgg(path)) {
    reader->Scan(true);
    s.DurationMs = reader->GetDuration();
  }
  EXPECT_EQ(s.Probed.size(), s.Packets.size()) << path;
  EXPECT_GT(s.Channels, 0) << path;
  // A granule position counts samples per channel and the decode is 16-bit, so 1000 stereo samples
  // make 1000 * 2 * 2 = 4000 bytes.
  EXPECT_EQ(s.Pcm.size(), static_cast<size_t>(s.FinalGranule) * 2 * static_cast<size_t>(s.Channels)) << path;
  return measured.emplace(path, std::move(s)).first->second;
}

// A negative position counts as 0 here, so sample 0 gives packet 0.
size_t Source::FirstAt(int64_t sample) const {
  size_t j = 0;
  while (j < Probed.size() && PositionOf(j) < sample) ++j;
  return j;
}

// Both ends are clamped to the decode, and a reversed or empty range gives no bytes. In stereo a
// frame is 4 bytes, so samples [10, 20) are bytes 40 to 80.
std::vector<uint8_t> Source::Slice(int64_t first, int64_t end) const {
  const size_t frame = 2 * static_cast<size_t>(Channels);
  const size_t a = std::min(Pcm.size(), static_cast<size_t>(std::max<int64_t>(first, 0)) * frame);
  const size_t b = std::min(Pcm.size(), static_cast<size_t>(std::max<int64_t>(end, 0)) * frame);
  return b > a ? std::vector<uint8_t>(Pcm.begin() + static_cast<long>(a), Pcm.begin() + static_cast<long>(b))
               : std::vector<uint8_t>();
}

void SplitRun::AddFile(const Source& source, const std::vector<TrackSpec>& tracks) {
  CUE_File* file = Sheet.AddFile(U16(source.Path.string()), CUE_FT_Wave);
  file->Length.SetMs(source.DurationMs);
  int number = 0;
  // Track numbers run on across the FILEs of the sheet. The new FILE is already in it, hence the -
  // 1: after a first FILE of two tracks, the next one's begin at 3.
  for (int f = 0; f < Sheet.FileCount() - 1; ++f) number += Sheet.GetFile(f)->TrackCount();
  for (const TrackSpec& t : tracks) {
    CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
    for (auto [index, frames] : t.Indexes) track->AddIndex(index, frames);
  }
}

void SplitRun::Run(bool addGaps, bool blankTags) {
  bool available = false;
  auto splitter = CreateSplitter(u"x.ogg", FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
  ASSERT_TRUE(splitter);
  // Makes sure that the factory chose the Ogg splitter for this name; otherwise the later checks
  // would judge another one.
  ASSERT_NE(dynamic_cast<OGG_Splitter*>(splitter.get()), nullptr);
  splitter->OnTrack = [this, blankTags](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{U16(Output(overall).string()), tags};
    // Whatever tags come in are dropped first, since FromSource expects just the three comments
    // set below.
    request.Tags.Clear();
    if (!blankTags) {
      request.Tags.Title = U16("Track " + std::to_string(overall + 1));
      request.Tags.Artist = u"Artist";
      request.Tags.Track = overall + 1;
    }
    return request;
  };
  splitter->OnSplitReport = [this](const Audio_SplitReport& r) { Reports.push_back(r); };
  splitter->Split(Sheet, addGaps);
}

fs::path SplitRun::Output(int overall) const {
  const std::string number = std::to_string(overall + 1);
  return Out / ((number.size() < 2 ? "0" : "") + number + ".ogg");
}

// Repeats the split's arithmetic from cue time to samples. At 44100 Hz, an INDEX at 320 CD frames
// is 4266.67 ms, which rounds to sample 188160. The FILE's last track gets -1, which PacketRun
// reads as up to the last packet.
std::pair<int64_t, int64_t> SplitRun::Stretch(int f, int i, bool addGaps, uint32_t rate) const {
  const CUE_File* file = Sheet.GetFile(f);
  const auto toSample = [rate](long double ms) {
    return static_cast<int64_t>(std::llround(static_cast<double>(rate) * static_cast<double>(ms) / 1000.0));
  };
  const int64_t first = toSample(std::max<long double>(0, file->GetTrackStart(i, addGaps)));
  const bool last = i + 1 == file->TrackCount();
  return {first, last ? -1 : toSample(file->GetTrackEnd(i))};
}

// Start and end go through the same FirstAt, so tracks whose stretches meet neither share a packet
// nor lose one. With packets at 0, 576 and 1600, the stretch [500, 1600) takes only the second. A
// stretch in which no packet begins gives two equal indices.
std::pair<size_t, size_t> SplitRun::PacketRun(const Source& source, int f, int i, bool addGaps) const {
  const auto [first, end] = Stretch(f, i, addGaps, source.Rate);
  return {source.FirstAt(first), end < 0 ? source.Probed.size() : source.FirstAt(end)};
}

int SplitRun::StatusOf(int overall) const {
  for (const auto& r : Reports) {
    // The first matching report counts. Reports grows with each Run on the same object.
    if (r.IsTrack() && r.OverallIndex == overall) return static_cast<int>(r.Status);
  }
  return -1;
}

bool SplitRun::FileReported(int f, SplitStatus status) const {
  return std::any_of(Reports.begin(), Reports.end(),
                     [&](const Audio_SplitReport& r) { return !r.IsTrack() && r.FileIndex == f && r.Status == status; });
}

Expected FromSource(const Source& source, std::pair<size_t, size_t> run, int overall) {
  Expected e;
  const auto [first, end] = run;
  EXPECT_LT(first, end);
  // EXPECT_LT records the failure but does not leave the function, and EndOf below must not be
  // asked for a packet past the end.
  if (first >= end) return e;
  e.Packets.assign(source.Packets.begin() + static_cast<long>(first), source.Packets.begin() + static_cast<long>(end));
  for (size_t j = first; j < end; ++j) e.Hashes.push_back(source.Probed[j].Hash);
  // The first packet only primes the decoder; the source's end is trimmed as its last
  // granule position says.
  const int64_t from = source.EndOf(first);
  // If the packets of a run end at samples 448, 1472 and 2496, its decode is [448, 2496). A run of
  // one packet that is not the source's last therefore decodes to nothing.
  const int64_t to = end == source.Probed.size() ? source.FinalGranule : source.EndOf(end - 1);
  e.Pcm = source.Slice(from, to);
  const std::string number = std::to_string(overall + 1);
  // Tags without a value are left out.
  e.Comments = {"TRACKNUMBER=" + std::string(number.size() < 2 ? "0" : "") + number,
                "TITLE=Track " + number, "ARTIST=Artist"};
  e.SourceSerial = source.Serial;
  e.Channels = source.Channels;
  return e;
}

namespace {

// A failed ASSERT leaves only this function, so ExpectOutputs still goes on to the next output.
// decodedSamples counts samples per channel.
void ExpectPages(const fs::path& output, const Expected& expected, size_t decodedSamples) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(output);
  const auto pages = oggtools::Pages(bytes);
  ASSERT_GE(pages.size(), 3u);
  size_t covered = 0;
  for (const auto& p : pages) covered = p.BodyOffset + p.BodyBytes;
  EXPECT_EQ(covered, bytes.size()) << "bytes after the last whole page";
  // Each link: the identification header alone on the first page, which begins the link;
  // pages numbered from 0 under one serial number that is neither the source's nor the
  // link before's; one end-of-stream page, its last.
  int links = 0;
  size_t linkStart = 0;
  int64_t granules = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    // In the page flags, 2 marks a stream's first page and 4 its last. Demanding exactly 2 below
    // also rules out a first page that is the last as well.
    if (pages[i].Flags & 2) {
      EXPECT_EQ(pages[i].Flags, 2);
      EXPECT_EQ(pages[i].CompletedPackets, 1);
      EXPECT_EQ(pages[i].Granule, 0);
      EXPECT_EQ(bytes[pages[i].BodyOffset], 1);
      EXPECT_NE(pages[i].Serial, expected.SourceSerial);
      if (i > 0) {
        EXPECT_NE(pages[i].Serial, pages[i - 1].Serial);
        EXPECT_TRUE(pages[i - 1].Flags & 4) << "a link ends before the next begins";
      }
      linkStart = i;
      ++links;
    }
    EXPECT_EQ(pages[i].Serial, pages[linkStart].Serial);
    EXPECT_EQ(pages[i].Sequence, i - linkStart);
    EXPECT_EQ((pages[i].Flags & 4) != 0, i + 1 == pages.size() || (pages[i + 1].Flags & 2) != 0)
        << "page " << i << ": the end-of-stream page is its link's last";
    // Granules start again from 0 in each link, so the last ones are added up: links ending at
    // 100000 and 50000 must decode to 150000 samples.
    if (pages[i].Flags & 4) granules += pages[i].Granule;
  }
  EXPECT_EQ(links, expected.Links);
  EXPECT_EQ(static_cast<size_t>(granules), decodedSamples) << "last granules";

  const std::vector<OggPacketCopy> packets = oggtools::Packets(output);
  ASSERT_GE(packets.size(), 3u * static_cast<size_t>(std::max(links, 1)));
  // Each link's three headers, its comment header ending with the framing byte, then its
  // audio; the audio packets of all links are the expected run.
  std::vector<const OggPacketCopy*> audio;
  for (size_t j = 0; j < packets.size(); ++j) {
    if (!packets[j].BeginOfStream) {
      audio.push_back(&packets[j]);
      continue;
    }
    ASSERT_LT(j + 2, packets.size());
    ASSERT_FALSE(packets[j + 1].Bytes.empty());
    EXPECT_EQ(packets[j + 1].Bytes.back(), 0xFF) << "the comment header's framing byte";
    // Together with the loop's own step this passes the comment and setup headers: from a first
    // packet at 0 to the audio at 3.
    j += 2;
  }
  // The audio begins on a page of its own, after the setup header's.
  size_t headerPages = 0, headerPackets = 0;
  while (headerPages < pages.size() && headerPackets < 3) headerPackets += pages[headerPages++].CompletedPackets;
  // Packets are added a whole page at a time, so an audio packet completed on the setup header's
  // page would push the count above 3. This looks at the first link only.
  EXPECT_EQ(headerPackets, 3u);
  ASSERT_EQ(audio.size(), expected.Packets.size());
  for (size_t j = 0; j < expected.Packets.size(); ++j) {
    if (audio[j]->Bytes != expected.Packets[j].Bytes) {
      ADD_FAILURE() << "audio packet " << j << " is not the source's";
      break;
    }
  }
}

}  // namespace

// Outputs, expectations and the tools' results are matched by index, so the order of both lists
// matters.
void ExpectOutputs(const std::vector<fs::path>& outputs, const std::vector<Expected>& expected, bool probe) {
  ASSERT_EQ(outputs.size(), expected.size());
  for (const fs::path& o : outputs) ASSERT_TRUE(fs::exists(o)) << o;
  const std::string info = oggtools::OggInfo(outputs);
  EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  EXPECT_EQ(testsupport::FfmpegDecodeErrors(outputs), "");
  const auto decoded = oggtools::DecodeAll(outputs);
  const auto comments = oggtools::CommentsAll(outputs);
  const auto probed = probe ? oggtools::ProbeAll(outputs) : std::vector<oggtools::Probe>();
  for (size_t k = 0; k < outputs.size(); ++k) {
    SCOPED_TRACE((outputs[k].parent_path().filename() / outputs[k].filename()).string());
    const Expected& e = expected[k];
    const std::vector<uint8_t>& pcm = decoded[k];
    if (probe) {
      EXPECT_EQ(probed[k].StartTime, 0.0);
      std::vector<std::string> hashes;
      for (const auto& packet : probed[k].Packets) {
        // ffmpeg lists the headers of a chained stream's later links as packets of no length.
        if (e.Links == 1 || packet.Duration > 0) hashes.push_back(packet.Hash);
      }
      EXPECT_EQ(hashes, e.Hashes) << "ffmpeg's packets are one run of the source's";
    }
    EXPECT_EQ(pcm.size(), e.Pcm.size());
    // Compared as a bool, so that a failure does not print the buffers.
    EXPECT_TRUE(pcm == e.Pcm) << "decoded PCM";
    EXPECT_EQ(comments[k], e.Comments);
    // FromSource leaves Channels at 0 for an empty run; the max keeps that from dividing by zero.
    ExpectPages(outputs[k], e, pcm.size() / (2 * static_cast<size_t>(std::max(e.Channels, 1))));
  }
}

}  // namespace oggsplit
