/*
 * Compares what the FLAC reader makes of a file with the listings of metaflac and `flac -a`,
 * parsed beforehand into blocks and frames. A check opens the file, lays the kept metadata blocks
 * against the listed ones, and then walks the frames, by the bit walk for a damaged file and also
 * by the splitter's sync walk for a sound one. One reader is carried through these steps and keeps
 * its file position and scan figures, so a walk must rewind first, and the metadata is checked
 * before a scan moves on. Two helpers at the end supply a small picture and add a metadata block
 * to an existing file.
 */
#include "tests/audio/flac/FlacReaderChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/flac/FLAC_FrameSync.h"
#include "audio/flac/FLAC_Reader.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

namespace flaccheck {

namespace {

using flactools::ListedBlock;

// The number at the start of a value such as "4096 samples".
uint64_t Leading(const ListedBlock& b, const std::string& key) {
  const auto it = b.Fields.find(key);
  // A missing key is recorded as a failure and read as 0, so the remaining fields are still
  // compared.
  if (it == b.Fields.end()) {
    ADD_FAILURE() << "metaflac shows no " << key;
    return 0;
  }
  // stoull stops at the first character that is not a digit, which drops a unit: "44100 Hz" gives
  // 44100. A value that does not begin with a number makes it throw.
  return std::stoull(it->second);
}

// Padded to eight lowercase digits, the form the application ID is compared in; ExpectStreamInfo
// cuts its two-digit bytes from the end of it.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

std::string FieldText(const uint8_t* bytes, size_t length) {
  std::string text;
  // Fixed-size text fields are padded with zero bytes, but a full one has no terminator, so the
  // length has to bound the loop as well.
  for (size_t i = 0; i < length && bytes[i]; ++i) text.push_back(static_cast<char>(bytes[i]));
  return text;
}

// The channel type of a frame header for flac -a's channel assignment; 0 for any other.
int32_t ChannelType(const std::string& assignment) {
  if (assignment == "INDEPENDENT") return 1;
  if (assignment == "LEFT_SIDE") return 2;
  if (assignment == "RIGHT_SIDE") return 3;
  if (assignment == "MID_SIDE") return 4;
  return 0;
}

// Where a block must lie. Position is the first byte of its 4-byte header, while Length counts the
// body without that header.
struct Place {
  int64_t Position;
  uint32_t Length;
  bool Last;
};

void ExpectPlaces(const char* kind, const std::vector<Place>& listed, const std::vector<FLAC_BlockHeader>& kept) {
  SCOPED_TRACE(kind);
  // Equal sizes keep listed[i] in range below. A failure leaves this function alone; the caller
  // goes on with the next kind.
  ASSERT_EQ(kept.size(), listed.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].Position, listed[i].Position);
    EXPECT_EQ(kept[i].Length(), listed[i].Length);
    EXPECT_EQ(kept[i].IsLast(), listed[i].Last);
  }
}

// Reduces blocks that carry parsed content to their headers, so that they can go through
// ExpectPlaces like paddings and comments, which the reader keeps as plain headers.
template <class T>
std::vector<FLAC_BlockHeader> Headers(const std::vector<T>& list) {
  std::vector<FLAC_BlockHeader> out;
  for (const auto& b : list) out.push_back(b.Header);
  return out;
}

void ExpectStreamInfo(const FLAC_StreamInfo& info, const ListedBlock& b) {
  EXPECT_EQ(info.MinBlockSize(), Leading(b, "minimum blocksize"));
  EXPECT_EQ(info.MaxBlockSize(), Leading(b, "maximum blocksize"));
  EXPECT_EQ(info.MinFrameSize(), Leading(b, "minimum framesize"));
  EXPECT_EQ(info.MaxFrameSize(), Leading(b, "maximum framesize"));
  EXPECT_EQ(info.SampleRate(), Leading(b, "sample_rate"));
  EXPECT_EQ(info.Channels(), Leading(b, "channels"));
  EXPECT_EQ(info.BitsPerSample(), Leading(b, "bits-per-sample"));
  EXPECT_EQ(info.TotalSamples(), Leading(b, "total samples"));
  uint8_t digest[16];
  info.Md5(digest);
  std::string md5;
  // Hex gives eight digits, and the last two are the byte: 0x0A becomes "0000000a" and then "0a".
  for (uint8_t byte : digest) md5 += Hex(byte).substr(6);
  EXPECT_EQ(md5, b.Fields.at("MD5 signature"));
}

void ExpectSeekTable(const FLAC_SeekTable& table, const ListedBlock& b) {
  ASSERT_EQ(table.PointCount, Leading(b, "seek points"));
  uint32_t i = 0;
  for (const std::string& line : b.Lines) {
    // rfind with position 0 can match at the start alone, so this is a prefix test; lines that are
    // not seek points are passed over without advancing i.
    if (line.rfind("point ", 0) != 0) continue;
    // Stops before GetPoint is asked for a point beyond the table.
    ASSERT_LT(i, table.PointCount);
    const FLAC_SeekTable::Point p = table.GetPoint(i);
    std::string expected = "point " + std::to_string(i) + ": ";
    // A sample number with all 64 bits set marks a placeholder point in FLAC; metaflac prints the
    // word in place of its three values.
    if (p.SampleNumber == ~uint64_t{0}) {
      expected += "PLACEHOLDER";
    } else {
      expected += "sample_number=" + std::to_string(p.SampleNumber) + ", stream_offset=" + std::to_string(p.Offset) +
                  ", frame_samples=" + std::to_string(p.Samples);
    }
    EXPECT_EQ(line, expected);
    ++i;
  }
  // Catches a listing with fewer point lines than the count it announced.
  EXPECT_EQ(i, table.PointCount);
}

void ExpectComment(const Vorbis_Tags& tags, const ListedBlock& b) {
  EXPECT_EQ(WideToUtf8(tags.GetVendor()), b.Fields.at("vendor string"));
  ASSERT_EQ(static_cast<uint64_t>(tags.GetCommentCount()), Leading(b, "comments"));
  int i = 0;
  for (const std::string& line : b.Lines) {
    // The index is part of the prefix, so a comment matches only in its turn. One missing from the
    // listing leaves i behind, and the check after the loop fails.
    const std::string tag = "comment[" + std::to_string(i) + "]: ";
    if (line.rfind(tag, 0) != 0) continue;
    std::string name = WideToUtf8(*tags.GetName(i));
    const std::string listed = line.substr(tag.size());
    const std::string listedName = listed.substr(0, listed.find('='));
    // Vorbis field names are case-insensitive, so a difference in case is no error; the values
    // below must match exactly.
    EXPECT_EQ(strcasecmp(name.c_str(), listedName.c_str()), 0) << name << " / " << listedName;
    // The first '=' ends the name and later ones belong to the value: "TITLE=A=B" gives the value
    // "A=B".
    EXPECT_EQ(WideToUtf8(*tags.GetValue(i)), listed.substr(listed.find('=') + 1));
    ++i;
  }
  EXPECT_EQ(i, tags.GetCommentCount());
}

void ExpectCueSheet(const FLAC_CueSheet& sheet, const ListedBlock& b) {
  EXPECT_EQ(FieldText(sheet.Catalog.data(), sheet.Catalog.size()), b.Fields.at("media catalog number"));
  EXPECT_EQ(sheet.LeadIn, Leading(b, "lead-in"));
  EXPECT_EQ(sheet.IsCompactDisc(), b.Fields.at("is CD") == "true");
  ASSERT_EQ(sheet.Tracks.size(), Leading(b, "number of tracks"));
  // The track and index lines in order, as metaflac prints them.
  std::vector<std::string> expected;
  for (const FLAC_CueTrack& t : sheet.Tracks) {
    expected.push_back("offset: " + std::to_string(t.Offset));
    // The lead-out is known by its track number, 170 on a compact disc and 255 otherwise. metaflac
    // prints its offset and number and nothing more, hence the early continue below.
    const bool leadOut = t.Number == (sheet.IsCompactDisc() ? 170 : 255);
    expected.push_back("number: " + std::to_string(t.Number) + (leadOut ? " (LEAD-OUT)" : ""));
    if (leadOut) continue;
    expected.push_back("ISRC: " + FieldText(t.Isrc.data(), t.Isrc.size()));
    expected.push_back(std::string("type: ") + (t.IsAudio() ? "AUDIO" : "DATA"));
    expected.push_back(std::string("pre-emphasis: ") + (t.HasPreEmphasis() ? "true" : "false"));
    expected.push_back("number of index points: " + std::to_string(t.Indexes.size()));
    for (const FLAC_CueIndex& i : t.Indexes) {
      expected.push_back("offset: " + std::to_string(i.Offset));
      expected.push_back("number: " + std::to_string(i.Number));
    }
  }
  // Keeps the detail lines in their order and drops the "track[" and "index[" headings. "number of
  // tracks" matches none of the prefixes and so stays out. Comparing the two whole lists then
  // finds a missing, extra or misplaced line as well as a wrong value.
  std::vector<std::string> listed;
  for (const std::string& line : b.Lines) {
    if (line.rfind("track[", 0) == 0 || line.rfind("index[", 0) == 0) continue;
    if (line.rfind("offset:", 0) == 0 || line.rfind("number:", 0) == 0 || line.rfind("ISRC:", 0) == 0 ||
        line.rfind("type:", 0) == 0 || line.rfind("pre-emphasis:", 0) == 0 || line.rfind("number of index", 0) == 0) {
      listed.push_back(line);
    }
  }
  // metaflac prints an empty ISRC as "ISRC:" after trimming.
  for (std::string& line : expected) {
    if (line == "ISRC: ") line = "ISRC:";
  }
  EXPECT_EQ(listed, expected);
}

void ExpectMetadata(const FLAC_Reader& reader, const std::vector<ListedBlock>& blocks) {
  const FLAC_Metadata& m = reader.Metadata;
  // End is the last byte of the ID3v2 tag, so the stream starts one behind it, or at 0 without a
  // tag. The 4 skips the "fLaC" marker.
  int64_t position = (reader.HasID3v2 ? reader.ID3v2Range.End + 1 : 0) + 4;
  std::vector<Place> places[7];
  std::vector<const ListedBlock*> listed[7];
  for (const ListedBlock& b : blocks) {
    if (b.Type >= 0 && b.Type <= 6) {
      places[b.Type].push_back({position, b.Length, b.Last});
      listed[b.Type].push_back(&b);
    }
    // Blocks of a type outside 0 to 6 take up room too, so the position moves on for them as well.
    // A STREAMINFO at 4 with 34 bytes puts the next block at 4 + 4 + 34 = 42.
    position += 4 + b.Length;
  }
  // After the last block the position is the first byte behind the metadata, where the first frame
  // has to start.
  EXPECT_EQ(reader.FirstFrame.Position, position);
  ExpectPlaces("STREAMINFO", places[0], Headers(m.StreamInfos));
  ExpectPlaces("PADDING", places[1], m.Paddings);
  ExpectPlaces("APPLICATION", places[2], Headers(m.Applications));
  ExpectPlaces("SEEKTABLE", places[3], Headers(m.SeekTables));
  ExpectPlaces("VORBIS_COMMENT", places[4], m.Comments);
  ExpectPlaces("CUESHEET", places[5], Headers(m.CueSheets));
  // Bounded by both lists, here and in the loops below, because a count mismatch in ExpectPlaces
  // does not stop this function.
  for (size_t i = 0; i < m.StreamInfos.size() && i < listed[0].size(); ++i) ExpectStreamInfo(m.StreamInfos[i], *listed[0][i]);
  for (size_t i = 0; i < m.Applications.size() && i < listed[2].size(); ++i) {
    EXPECT_EQ(Hex(m.Applications[i].Id), listed[2][i]->Fields.at("application ID"));
    // The listed length includes the 4-byte application ID, which the reader does not count as
    // data.
    EXPECT_EQ(m.Applications[i].DataLength, static_cast<int32_t>(listed[2][i]->Length) - 4);
  }
  for (size_t i = 0; i < m.SeekTables.size() && i < listed[3].size(); ++i) ExpectSeekTable(m.SeekTables[i], *listed[3][i]);
  EXPECT_EQ(reader.HasVorbisComment, !listed[4].empty());
  // With several comment blocks, the tags the reader holds must be those of the last one.
  if (reader.HasVorbisComment && !listed[4].empty()) ExpectComment(reader.VorbisTags, *listed[4].back());
  for (size_t i = 0; i < m.CueSheets.size() && i < listed[5].size(); ++i) ExpectCueSheet(m.CueSheets[i], *listed[5][i]);
}

void ExpectFrames(FLAC_Reader& reader, const std::vector<flactools::AnalyzedFrame>& frames) {
  // frames[0] is read below, so an empty analysis has to end the check here.
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(reader.Scan(false));
  EXPECT_EQ(reader.ErrorCount(), 0u);
  EXPECT_EQ(reader.FrameCount, frames.size());
  uint64_t samples = 0;
  for (const auto& f : frames) samples += f.BlockSize;
  EXPECT_EQ(reader.SampleCount, samples);
  EXPECT_EQ(reader.FirstFrame.Position, frames[0].Offset);
  EXPECT_EQ(static_cast<uint32_t>(reader.FirstFrame.BlockSize), frames[0].BlockSize);
  EXPECT_EQ(static_cast<uint32_t>(reader.FirstFrame.SampleRate), frames[0].SampleRate);
  EXPECT_EQ(static_cast<uint32_t>(reader.FirstFrame.Channels), frames[0].Channels);
  EXPECT_EQ(reader.FirstFrame.ChannelType, ChannelType(frames[0].ChannelAssignment));

  // Frame by frame, through the bit walk and through the splitter's walk, which may also
  // start its search at the shortest frame the stream declares.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass == 0 ? "bit walk" : pass == 1 ? "sync walk" : "sync walk from the shortest frame");
    // The scan or the pass before has left the reader behind the last frame.
    ASSERT_TRUE(reader.RewindFrames());
    // FLAC writes 0 for a frame size that is not known, and the same 0 is passed on when there is
    // no STREAMINFO.
    const size_t longest = reader.HasStreamInfo() ? reader.StreamInfo.MaxFrameSize() : 0;
    const size_t shortest = pass == 2 && reader.HasStreamInfo() ? reader.StreamInfo.MinFrameSize() : 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      FLAC_FrameHeader h;
      ASSERT_TRUE(reader.FindFrame(h, false)) << "frame " << i;
      ASSERT_EQ(h.Position, frames[i].Offset) << "frame " << i;
      const FLAC_FrameStatus status =
          pass == 0 ? reader.CheckFrame(h) : FLAC_FrameSync::CompleteFrame(reader.Frames, h, longest, shortest);
      ASSERT_EQ(status, FLAC_FrameStatus::Valid) << "frame " << i;
      ASSERT_EQ(reader.Frames.FrameBytes, frames[i].Bytes) << "frame " << i;
      ASSERT_EQ(static_cast<uint32_t>(h.BlockSize), frames[i].BlockSize) << "frame " << i;
      ASSERT_EQ(static_cast<uint32_t>(h.SampleRate), frames[i].SampleRate) << "frame " << i;
      ASSERT_EQ(h.ChannelType, ChannelType(frames[i].ChannelAssignment)) << "frame " << i;
    }
    FLAC_FrameHeader h;
    // Behind the last listed frame nothing more may be taken for a frame.
    EXPECT_FALSE(reader.FindFrame(h, true));
  }
}

// Opens the file and checks its kept blocks against `metaflac --list`.
void OpenWithListedMetadata(FLAC_Reader& reader, const std::filesystem::path& file,
                            const std::vector<ListedBlock>& blocks) {
  ASSERT_FALSE(blocks.empty()) << file;
  ASSERT_TRUE(reader.Open(testsupport::U16(file.string()))) << file;
  ExpectMetadata(reader, blocks);
}

}  // namespace

// Runs the two tools for this one file and hands their results to the overload below.
void ExpectReaderAgrees(const std::filesystem::path& file) {
  const std::vector<flactools::AnalyzedFrame> frames = flactools::Analyze(file);
  ExpectReaderAgrees(file, frames, flactools::ListBlocks(file));
}

void ExpectReaderAgrees(const std::filesystem::path& file, const std::vector<flactools::AnalyzedFrame>& frames,
                        const std::vector<ListedBlock>& blocks) {
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  OpenWithListedMetadata(reader, file, blocks);
  // A failed ASSERT leaves just the helper it is in, so the test is asked before going on with a
  // reader that may not be open.
  if (::testing::Test::HasFatalFailure()) return;
  ExpectFrames(reader, frames);
  // A quick scan takes its sample count from STREAMINFO, where 0 means unknown, so it is checked
  // just when a total is declared.
  if (reader.HasStreamInfo() && reader.StreamInfo.TotalSamples() > 0) {
    // A quick scan after a full one keeps the walk's figures.
    EXPECT_FALSE(reader.Scan(true));
    EXPECT_EQ(reader.FrameCount, frames.size());
    // A new reader is needed to see the quick scan alone, as the first one already holds the full
    // scan's figures. Its FrameCount of 0 shows that no frames were walked.
    FLAC_Reader quick(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
    ASSERT_TRUE(quick.Open(testsupport::U16(file.string())));
    EXPECT_FALSE(quick.Scan(true));
    EXPECT_EQ(quick.FrameCount, 0u);
    EXPECT_EQ(quick.SampleCount, reader.StreamInfo.TotalSamples());
    EXPECT_NEAR(quick.GetDuration(), reader.GetDuration(), 1e-6);
  }
}

void ExpectDamageReported(const std::filesystem::path& file) {
  const std::vector<flactools::AnalyzedFrame> frames = flactools::Analyze(file);
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  OpenWithListedMetadata(reader, file, flactools::ListBlocks(file));
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(reader.Scan(false));
  ASSERT_GT(reader.ErrorCount(), 0u);
  // The frames walked before the first recorded one are the ones flac decoded first.
  const FLAC_FrameError& first = reader.Errors.front();
  ASSERT_GE(first.FrameNumber, 1);
  // Frames are counted from 1, so with a first error at frame 5 the sound ones are the four at
  // indexes 0 to 3. The check below keeps these indexes inside flac's list.
  const size_t sound = static_cast<size_t>(first.FrameNumber - 1);
  ASSERT_LE(sound, frames.size());
  ASSERT_TRUE(reader.RewindFrames());
  for (size_t i = 0; i < sound; ++i) {
    FLAC_FrameHeader h;
    ASSERT_TRUE(reader.FindFrame(h, false)) << "frame " << i;
    EXPECT_EQ(h.Position, frames[i].Offset) << "frame " << i;
    EXPECT_EQ(reader.CheckFrame(h), FLAC_FrameStatus::Valid) << "frame " << i;
  }
  TextLine report;
  EXPECT_TRUE(reader.PrintInfo(&report, true));
  ASSERT_FALSE(report.Lines.empty());
  // Only the start of the line is compared, since the distance and status after it depend on the
  // damage.
  EXPECT_EQ(testsupport::U8(report.Lines.front()).rfind("Frame " + std::to_string(first.FrameNumber) + " found at ", 0), 0u);
}

std::vector<uint8_t> TinyPng() {
  return testsupport::HexBytes(
      "89504E470D0A1A0A 0000000D 49484452 00000001 00000001 0800000000 3A7E9B55"
      "0000000A 49444154 789C6360000000020001 48AFA471"
      "00000000 49454E44 AE426082");
}

// Rewrites the file in place. The offsets are fixed, so the file must begin with the "fLaC"
// marker, without an ID3v2 tag before it.
void InsertApplicationBlock(const std::filesystem::path& file, uint32_t id, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  // 42 is the marker (4), the STREAMINFO header (4) and its body (34), which is also where the new
  // block goes.
  ASSERT_GE(bytes.size(), 42u);
  // The top bit of a block header's first byte marks the last block. If it were set here, readers
  // would take the inserted block for audio.
  ASSERT_EQ(bytes[4] & 0x80, 0) << "STREAMINFO is the last block";
  std::vector<uint8_t> block(8);
  // The first byte is the type, 2 for APPLICATION, with the last-block bit clear; the other three
  // hold the length, which counts the ID too. Ten bytes of data give 0x0200000E. The length must
  // stay below 2^24 or it would run into the type.
  WriteBE32(block.data(), 2u << 24 | static_cast<uint32_t>(4 + data.size()));
  WriteBE32(block.data() + 4, id);
  block.insert(block.end(), data.begin(), data.end());
  // The frames move back by 8 bytes plus the data. Seek points stay right, as FLAC counts their
  // offsets from the first frame.
  bytes.insert(bytes.begin() + 42, block.begin(), block.end());
  testsupport::WriteBytes(file, bytes);
}

}  // namespace flaccheck
