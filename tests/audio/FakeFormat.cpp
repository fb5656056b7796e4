/*
 * A minimal audio format for tests, with its reader, writer and splitter in one class: a 16-byte
 * header ("FAKE", then rate, tag and sample count as little-endian 32-bit values) followed by one
 * byte per sample. Open loads the header fields that the other methods use, and Split picks
 * between copying unit by unit and copying byte ranges. StartTrack writes a header with a zero
 * count, WriteUnit or CopyRange add to Written, and FinishTrack puts the final count in place. The
 * static helpers build and parse the same layout in memory.
 */
#include "tests/audio/FakeFormat.h"

#include <algorithm>
#include <cstring>

#include "baselib/ByteOrder.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr int HeaderSize = 16;
constexpr int CopyRun = 64;

}  // namespace

Fake_Splitter::Fake_Splitter(Loop loop, int unitSamples)
    : Audio_Reader(FileIO_PosixBuffered, 4096),
      Audio_Writer(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096),
      Audio_Splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096),
      Kind(loop),
      UnitSamples(unitSamples) {}

Fake_Splitter::~Fake_Splitter() { Fake_Splitter::Close(); }

bool Fake_Splitter::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  uint8_t header[HeaderSize];
  if (Input()->Read(header, HeaderSize) != HeaderSize || std::memcmp(header, "FAKE", 4) != 0) {
    Close();
    return false;
  }
  Rate = ReadLE32(header + 4);
  Tag = ReadLE32(header + 8);
  Samples = ReadLE32(header + 12);
  IsOpen = true;
  return true;
}

void Fake_Splitter::Close() {
  Rate = Tag = Samples = 0;
  Audio_Reader::Close();
}

// In milliseconds: 500 samples at rate 1000 give 500.0. The rate is zero after Close, hence the
// guard.
double Fake_Splitter::GetDuration() { return Rate ? Samples * 1000.0 / Rate : 0.0; }

Audio_StreamParameters Fake_Splitter::GetStreamParameters() const {
  Audio_StreamParameters p;
  p.Format = 0xFA4E;
  p.SampleRate = Rate;
  // The tag travels as the channel count.
  p.Channels = Tag;
  p.BitsPerSample = 8;
  return p;
}

void Fake_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) {
  if (Kind != Loop::Ranges)
    SplitByUnits(sheet, addGaps);
  else
    SplitByRanges(sheet, addGaps);
}

SplitStatus Fake_Splitter::PrepareFile() {
  if (CannotCut) return SplitStatus::CannotCut;
  return Input()->Seek(HeaderSize, 0) ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

bool Fake_Splitter::StartTrack(const std::u16string& path) {
  // Recorded before the open, so a track whose output fails to open is listed too.
  StartedPaths.push_back(path);
  Written = 0;
  if (!Output()->Open(path, false)) return false;
  return WriteHeader();
}

bool Fake_Splitter::WriteHeader() {
  uint8_t header[HeaderSize];
  std::memcpy(header, "FAKE", 4);
  WriteLE32(header + 4, Rate);
  WriteLE32(header + 8, Tag);
  WriteLE32(header + 12, Written);
  return Output()->Write(header, HeaderSize) == HeaderSize;
}

SplitStatus Fake_Splitter::FinishTrack() {
  // The header keeps its size, so rewriting it leaves the samples behind it untouched.
  if (!Output()->Seek(0, 0) || !WriteHeader()) return SplitStatus::OutputFailed;
  return SplitStatus::Ok;
}

// The last unit may be short: with UnitSamples 10 and 25 bytes left, units of 10, 10 and 5 come
// before End. A byte of 0xFF makes its unit Damaged, with samples already set.
Audio_Splitter::UnitStatus Fake_Splitter::ReadUnit(int64_t& samples) {
  Unit.resize(static_cast<size_t>(UnitSamples));
  const int got = Input()->Read(Unit.data(), UnitSamples);
  samples = got;
  if (got <= 0) return UnitStatus::End;
  Unit.resize(static_cast<size_t>(got));
  if (std::find(Unit.begin(), Unit.end(), 0xFF) != Unit.end()) return UnitStatus::Damaged;
  return UnitStatus::Unit;
}

SplitStatus Fake_Splitter::WriteUnit() {
  const int n = static_cast<int>(Unit.size());
  if (Output()->Write(Unit.data(), n) != n) return SplitStatus::OutputFailed;
  Written += static_cast<uint32_t>(n);
  if (OnCopyRun) OnCopyRun();
  return SplitStatus::Ok;
}

// Copies samples first up to but not including end. For 100 to 250 it seeks to byte 116 and copies
// runs of 64, 64 and 22. A stop is noticed only before a run, so one requested during the last run
// still returns Ok.
SplitStatus Fake_Splitter::CopyRange(int64_t first, int64_t end) {
  if (!Input()->Seek(HeaderSize + first, 0)) return SplitStatus::InputDamaged;
  uint8_t buffer[CopyRun];
  for (int64_t left = end - first; left > 0;) {
    if (StopRequested()) return SplitStatus::Stopped;
    const int run = static_cast<int>(std::min<int64_t>(left, CopyRun));
    if (Input()->Read(buffer, run) != run) return SplitStatus::InputDamaged;
    if (Output()->Write(buffer, run) != run) return SplitStatus::OutputFailed;
    Written += static_cast<uint32_t>(run);
    left -= run;
    StepProgress(false);
    if (OnCopyRun) OnCopyRun();
  }
  return SplitStatus::Ok;
}

Audio_UnitMark Fake_Splitter::MarkUnits() {
  if (Kind != Loop::UnitsApart || !Input()) return {};
  // The mark is the input's position alone.
  return MarkOf(std::optional<int64_t>(Input()->Tell()), &Fake_Splitter::MarkedStart, [this] {
    auto cutter = std::make_unique<Fake_Splitter>(Kind, UnitSamples);
    cutter->OnCopyRun = OnCopyRun;
    return cutter;
  });
}

bool Fake_Splitter::ResumeUnits() { return MarkedStart && Input()->Seek(*MarkedStart, 0); }

std::vector<uint8_t> Fake_Splitter::MakeFile(uint32_t rate, uint32_t tag, uint32_t samples, uint8_t base) {
  std::vector<uint8_t> data(samples);
  // The modulus keeps 0xFF, the damage marker, out of generated samples: base 248 gives 248, 249,
  // 0, 1.
  for (uint32_t i = 0; i < samples; ++i) data[i] = static_cast<uint8_t>((base + i) % 250);
  return MakeFile(rate, tag, data);
}

std::vector<uint8_t> Fake_Splitter::MakeFile(uint32_t rate, uint32_t tag, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> file(HeaderSize);
  std::memcpy(file.data(), "FAKE", 4);
  WriteLE32(file.data() + 4, rate);
  WriteLE32(file.data() + 8, tag);
  WriteLE32(file.data() + 12, static_cast<uint32_t>(samples.size()));
  file.insert(file.end(), samples.begin(), samples.end());
  return file;
}

std::vector<uint8_t> Fake_Splitter::SamplesOf(const std::filesystem::path& file, uint32_t* rate, uint32_t* tag) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), "FAKE", 4) != 0) return {};
  if (rate) *rate = ReadLE32(bytes.data() + 4);
  if (tag) *tag = ReadLE32(bytes.data() + 8);
  const uint32_t count = ReadLE32(bytes.data() + 12);
  // The count must match the file's length exactly; on a mismatch rate and tag are already filled
  // in.
  if (bytes.size() != HeaderSize + static_cast<size_t>(count)) return {};
  return std::vector<uint8_t>(bytes.begin() + HeaderSize, bytes.end());
}
