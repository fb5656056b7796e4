#pragma once
// A tiny audio format for testing the split framework: a 16-byte header ("FAKE", rate,
// a stream tag that stands for the stream parameters, sample count) and one byte per
// sample. The same class runs either split loop; a unit is UnitSamples samples, and a
// unit holding the byte 0xFF reads as damaged. UnitsApart runs the unit loop with each
// track cut by a splitter of its own, from the loop's mark of where the track begins.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"

class Fake_Splitter : public Audio_Splitter {
public:
  enum class Loop { Units, Ranges, UnitsApart };

  explicit Fake_Splitter(Loop loop, int unitSamples = 100);
  ~Fake_Splitter() override;

  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override;
  bool Scan(bool) override { return false; }
  bool PrintInfo(TextLine*, bool) override { return false; }
  Audio_StreamParameters GetStreamParameters() const override;
  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  // Called after each copy run; lets a test act in the middle of a track.
  std::function<void()> OnCopyRun;
  // Every path StartTrack was given.
  std::vector<std::u16string> StartedPaths;
  bool CannotCut = false;

  // A file of the format: samples[i] = base + i (mod 250); tag stands for the stream parameters.
  static std::vector<uint8_t> MakeFile(uint32_t rate, uint32_t tag, uint32_t samples, uint8_t base);
  static std::vector<uint8_t> MakeFile(uint32_t rate, uint32_t tag, const std::vector<uint8_t>& samples);
  // The samples of a written file; empty when its header is not the format's.
  static std::vector<uint8_t> SamplesOf(const std::filesystem::path& file, uint32_t* rate = nullptr,
                                        uint32_t* tag = nullptr);

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  UnitStatus ReadUnit(int64_t& samples) override;
  SplitStatus WriteUnit() override;
  int64_t GetSampleTotal() override { return Samples; }
  SplitStatus CopyRange(int64_t first, int64_t end) override;
  bool CutsTracksApart() const override { return Kind == Loop::UnitsApart; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;

private:
  bool WriteHeader();

  Loop Kind;
  int UnitSamples;
  uint32_t Rate = 0;
  uint32_t Tag = 0;
  uint32_t Samples = 0;
  uint32_t Written = 0;
  std::vector<uint8_t> Unit;
  std::optional<int64_t> MarkedStart;  // a cutter's: the input's position it goes on from
};
