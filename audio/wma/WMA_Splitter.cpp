#include "audio/wma/WMA_Splitter.h"

#include <algorithm>
#include <cmath>

#include "baselib/cue/CUE_Sheet.h"
#include "platform/Format.h"

WMA_Splitter::WMA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      WMA_Reader(readMode, readBufferSize),
      WMA_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

WMA_Splitter::~WMA_Splitter() = default;

std::unique_ptr<Audio_Splitter> WMA_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<WMA_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void WMA_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) {
  AlbumArtist = sheet.Performer.GetValue();
  Damage = {};
  FinishedDamage.clear();
  // The loop tells a completed track as written; its damage is added on the way out.
  struct Restore {
    WMA_Splitter& S;
    ~Restore() {
      S.OnSplitReport = std::move(S.ForwardReport);
      S.ForwardReport = nullptr;
    }
  } restore{*this};
  ForwardReport = std::move(OnSplitReport);
  OnSplitReport = [this](const Audio_SplitReport& report) { Report(report); };
  SplitByUnits(sheet, addGaps);
}

void WMA_Splitter::Report(const Audio_SplitReport& report) {
  Audio_SplitReport told = report;
  if (report.IsTrack()) {
    if (report.Status == SplitStatus::Ok && !FinishedDamage.empty()) {
      told.Status = SplitStatus::Damaged;
      told.Detail = FinishedDamage;
    }
    FinishedDamage.clear();
  }
  if (ForwardReport) ForwardReport(told);
}

std::u16string WMA_Splitter::DamageText(const TrackDamage& damage) {
  std::u16string text;
  if (damage.Packets > 0) {
    text = Format(u"%u packet(s) (%u bytes) damaged at %.2f-%.2f s", damage.Packets, damage.Bytes,
                  damage.FirstMs / 1000.0, damage.EndMs / 1000.0);
  }
  if (damage.EndsEarly) {
    if (!text.empty()) text += u"; ";
    text += Format(u"audio ends early at %.2f s", damage.EndsAtMs / 1000.0);
  }
  return text;
}

SplitStatus WMA_Splitter::PrepareFile() {
  FileTime = 0;
  RebaseNextPacket();
  return SeekData() ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

bool WMA_Splitter::StartTrack(const std::u16string& path) {
  Damage = {};
  FinishedDamage.clear();
  return WMA_Writer::StartTrack(path, TrackTags, AlbumArtist);
}

Audio_Splitter::UnitStatus WMA_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  if (!ReadPacket()) {
    // A FILE cut short ends after its last whole packet; the track that holds the end keeps
    // what came before it.
    if (DataTruncated() && Audio_Writer::OutputFile && Audio_Writer::OutputFile->IsOpen) {
      Damage.EndsEarly = true;
      Damage.EndsAtMs = FileTime;
    }
    return UnitStatus::End;
  }
  // Counted from the FILE's start, so that rounding never adds up.
  const double rate = StreamSampleRate();
  const double before = FileTime;
  FileTime += PacketDuration;
  samples = std::llround(FileTime * rate / 1000.0) - std::llround(before * rate / 1000.0);
  return UnitStatus::Unit;
}

SplitStatus WMA_Splitter::WriteUnit() {
  if (!WritePacket(PacketBuffer.data(), PacketSize, PacketDuration, PacketStart)) return SplitStatus::OutputFailed;
  if (PacketDamaged) {
    const double end = FileTime;
    const double start = end - PacketDuration;
    if (Damage.Packets == 0) Damage.FirstMs = start;
    Damage.EndMs = std::max(Damage.EndMs, end);
    ++Damage.Packets;
    Damage.Bytes += static_cast<uint64_t>(PacketSize);
  }
  return SplitStatus::Ok;
}

SplitStatus WMA_Splitter::FinishTrack() {
  // A track that holds no packet's start, or that the end of a FILE cut short leaves
  // empty, has nothing to copy; a data object of no packets is no file.
  if (PacketsWritten == 0) return SplitStatus::InputDamaged;
  if (!WMA_Writer::FinishTrack()) return SplitStatus::OutputFailed;
  FinishedDamage = DamageText(Damage);
  Damage = {};
  return SplitStatus::Ok;
}

void WMA_Splitter::AbandonTrack() {
  ResetOutput();
  Damage = {};
  FinishedDamage.clear();
}
