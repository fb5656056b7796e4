// The range-copy loop's FILEs whose tracks are cut apart, on several threads at once (see
// Audio_SplitLoop.h). OnTrack is asked on the loop's own thread in sheet order, and a
// bounded number of tracks is ahead of the first one not yet placed; each is placed (its
// temporary file renamed) and reported in sheet order, so the outcome is a sequential
// split's. Each cut gathers its own track's damage; one whose audio ends early ends the
// FILE when it is placed, and the cuts begun past it are dropped. A stop abandons every
// track not yet placed, done or not: the tracks placed before it stay, and nothing of the
// others is left behind.
#include <algorithm>
#include <limits>

#include "audio/Audio_SplitLoop.h"
#include "audio/Audio_SplitLoopApart.h"
#include "audio/Audio_Splitter.h"
#include "audio/Audio_TrackCut.h"
#include "audio/Audio_ThreadBudget.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"

namespace {

// A cut done and placed is ended (closes what it holds, removes what is left of its
// temporary output) on a worker: removing a folder can wait for the disk, and the loop
// places the next track meanwhile.
void Dispose(Audio_Executor& pool, std::unique_ptr<Audio_TrackCut> cut) {
  pool.Submit([done = std::shared_ptr<Audio_TrackCut>(std::move(cut))](const std::stop_token&) mutable { done.reset(); });
}

}  // namespace

std::optional<int> Audio_SplitLoop::CutTracksApart(int f, int64_t total) {
  const CUE_File& file = *Sheet.GetFile(f);
  const int threads = audiothreads::SplitThreads(S.TrackThreads) / std::max(1, S.ThreadsPerTrack());
  if (threads < 2 || file.TrackCount() < 2 || Current || !S.NewTrackCutter()) return 0;
  Apart apart(threads);
  apart.Total = total;
  int i = 0;
  for (; i < file.TrackCount(); ++i) {
    if (S.StopRequested()) break;
    const Window where = Plan(file, f, i);
    // A track that runs on into the next FILE is left to the loop, which carries it there.
    if (where.Crosses) break;
    if (ToSample(where.StartMs) >= total) {
      PlaceAll(apart);
      if (S.Stopped) return std::nullopt;
      if (!apart.Ended) ReportFile(SplitStatus::AudioEndsEarly, f, i);
      return file.TrackCount();
    }
    WaitForRoom(apart);
    if (S.Stopped || apart.Ended) break;
    if (!S.RequestTrack(Sheet, file, OverallBase[f] + i, i)) continue;
    apart.Waiting.push_back(BeginCut(f, i, where, total));
    SubmitCuts(apart);
    while (PlaceFirst(apart, false)) {
    }
  }
  PlaceAll(apart);
  if (S.Stopped) return std::nullopt;
  return apart.Ended ? file.TrackCount() : i;
}

std::unique_ptr<Audio_TrackCut> Audio_SplitLoop::BeginCut(int f, int i, const Window& where, int64_t total) {
  auto cut = std::make_unique<Audio_TrackCut>();
  cut->FileIndex = f;
  cut->TrackIndex = i;
  cut->OverallIndex = OverallBase[f] + i;
  cut->Path = S.OutputPath;
  cut->Tags = S.TrackTags;
  cut->Source = S.Input();
  cut->Params = Params;
  cut->Total = total;
  // As CopyStretch: the stretch within the FILE's audio.
  cut->First = std::clamp<int64_t>(ToSample(where.StartMs), 0, total);
  cut->End = std::clamp<int64_t>(where.EndMs == std::numeric_limits<double>::infinity() ? total : ToSample(where.EndMs),
                                 0, total);
  cut->End = std::max(cut->End, cut->First);
  cut->StartMs = where.StartMs;
  cut->SheetEnd = where.EndMs == std::numeric_limits<double>::infinity() ? total : ToSample(where.EndMs);
  // As BeginTrack.
  if (!S.Audio_Writer::OutputFile || S.OutputPath.empty()) {
    cut->Status = SplitStatus::OutputFailed;
  } else if (IsSource(S.OutputPath)) {
    cut->Status = SplitStatus::OutputIsSource;
  } else {
    cut->OutputRoot = S.OutputFolder.get();
    return cut;  // SubmitCuts hands it to a thread, which makes its output first
  }
  cut->Done.store(true);
  return cut;
}

void Audio_SplitLoop::SubmitCuts(Apart& apart) {
  // A track cut again alone has the threads to itself until it is done.
  const bool alone = !apart.Waiting.empty() && apart.Waiting.front()->Alone && !apart.Waiting.front()->Done.load();
  int running = 0;
  for (const auto& cut : apart.Waiting) running += cut->Submitted && !cut->Done.load() ? 1 : 0;
  // A cut gets its splitter only when a thread is free for it, so that the cuts waiting
  // hold no decoder or buffers.
  for (const auto& cut : apart.Waiting) {
    if (cut->Submitted || cut->Done.load()) continue;
    if (S.Stopped) {
      cut->Status = SplitStatus::Stopped;
      cut->Done.store(true);
      continue;
    }
    if (running >= apart.Threads || (alone && cut != apart.Waiting.front())) break;
    cut->Cutter = S.NewTrackCutter();
    if (!cut->Cutter) {
      cut->Status = SplitStatus::OutputFailed;
      cut->Done.store(true);
      continue;
    }
    cut->Cutter->WebAddress = S.WebAddress;
    cut->Submitted = true;
    cut->Job = apart.Pool.Submit([&pool = apart.Pool, run = cut.get()](const std::stop_token& stop) {
      run->Run(stop, [&pool] { pool.NoteChange(); });
    });
    ++running;
  }
}

void Audio_SplitLoop::WaitForRoom(Apart& apart) {
  while (!apart.Ended && apart.Waiting.size() >= splitapart::CutsPerThread * static_cast<size_t>(apart.Threads))
    PlaceFirst(apart, true);
}

void Audio_SplitLoop::PlaceAll(Apart& apart) {
  while (PlaceFirst(apart, true)) {
  }
}

bool Audio_SplitLoop::PlaceFirst(Apart& apart, bool wait) {
  if (apart.Waiting.empty() || apart.Ended) return false;
  Audio_TrackCut& cut = *apart.Waiting.front();
  // Each cut reports progress at least once a second of its work, and at its end: the stop
  // the application asks for is looked for at each of those wakes.
  while (!cut.Done.load()) {
    if (S.StopRequested()) apart.Pool.RequestStop();
    SubmitCuts(apart);
    ReportProgressApart(apart);
    if (!wait) return false;
    apart.Pool.WaitForChange();
  }
  // A cut done before it was waited for: a stop asked for meanwhile is noticed first.
  if (S.StopRequested()) apart.Pool.RequestStop();
  if (CutAgainAlone(apart)) return true;
  PlaceCut(apart, cut);
  apart.PlacedSamples += cut.ByUnits ? cut.SamplesDone.load() : cut.End - cut.First;
  auto placed = std::move(apart.Waiting.front());
  apart.Waiting.pop_front();
  if (placed->EndsAt >= 0 && !S.Stopped) EndFileEarlyApart(apart, *placed);
  Dispose(apart.Pool, std::move(placed));
  ReportProgressApart(apart, true);
  return true;
}

bool Audio_SplitLoop::CutAgainAlone(Apart& apart) {
  Audio_TrackCut& cut = *apart.Waiting.front();
  if (cut.Status != SplitStatus::OutputFailed || cut.Error || cut.Alone || S.Stopped) return false;
  // The output failed while the later tracks' outputs took space beside it (a full disk):
  // they give their space back, and this track is cut again alone, as a split of one track
  // after the other cuts it. The later ones are begun again after it.
  for (const auto& later : apart.Waiting) later->Job.RequestStop();
  for (auto& later : apart.Waiting) {
    if (!later->Submitted) continue;
    later->Job.Wait();
    later->Output.Discard();
    auto renewed = later->Renewed();
    Dispose(apart.Pool, std::move(later));
    later = std::move(renewed);
  }
  apart.Waiting.front()->Alone = true;
  SubmitCuts(apart);
  return true;
}

void Audio_SplitLoop::EndFileEarlyApart(Apart& apart, const Audio_TrackCut& cut) {
  // As EndFileEarly: the cuts begun past the end are dropped without a report, and the
  // tracks from the first one the audio does not reach get the AudioEndsEarly row.
  apart.Ended = true;
  apart.Pool.RequestStop();
  for (const auto& later : apart.Waiting) {
    later->Job.Wait();
    later->Output.Discard();
  }
  apart.Waiting.clear();
  const CUE_File& file = *Sheet.GetFile(cut.FileIndex);
  const int first = cut.Status == SplitStatus::AudioEndsEarly ? cut.TrackIndex : cut.TrackIndex + 1;
  if (first < file.TrackCount()) ReportFile(SplitStatus::AudioEndsEarly, cut.FileIndex, first);
}

void Audio_SplitLoop::PlaceCut(Apart& apart, Audio_TrackCut& cut) {
  // What a cutter threw ends the split as it would have ended a sequential one.
  if (cut.Error) std::rethrow_exception(cut.Error);
  SplitStatus status = cut.Status;
  // Damage of the track before that reached into this one, as a split of one track after
  // the other tells it.
  if (apart.SpillEnd > cut.First && IsWritten(status) && Params.SampleRate != 0) {
    const double spillMs =
        static_cast<double>(apart.SpillEnd) * 1000.0 / static_cast<double>(Params.SampleRate) - cut.StartMs;
    cut.Damage.LeadIn(std::max(0.0, spillMs));
    status = SplitStatus::Damaged;
    cut.Detail = cut.Damage.Text();
  }
  apart.SpillEnd = std::max(apart.SpillEnd, cut.SpillEnd);
  // Once a stop is noticed no track is placed any more, as none would have been begun.
  if (S.Stopped && (IsWritten(status) || status == SplitStatus::AudioEndsEarly)) status = SplitStatus::Stopped;
  if (IsWritten(status)) {
    // As CompleteTrack: the name may have been taken meanwhile, or now hold a FILE.
    // The cut, once placed, goes to the pool to be ended (PlaceFirst): its emptied folder
    // is removed there.
    const auto outcome = cut.Output.Commit(
        S.NoOverwrite, cut.Path, [this](const FileIdentity& identity) { return IsSourceIdentity(identity); }, true);
    if (outcome == PlacedFile::Outcome::WouldReplaceProtected) status = SplitStatus::OutputIsSource;
    else if (outcome != PlacedFile::Outcome::Placed) status = SplitStatus::OutputFailed;
  }
  if (!IsWritten(status)) cut.Output.Discard();
  // A track the audio does not reach is told in the AudioEndsEarly row.
  if (status == SplitStatus::AudioEndsEarly || !S.OnSplitReport) return;
  Audio_SplitReport report{status, cut.FileIndex, cut.TrackIndex, cut.OverallIndex,
                           cut.Path, IsWritten(status) ? cut.Detail : cut.Failure};
  if (IsWritten(status) && cut.WroteAny() && Params.SampleRate != 0) {
    const double rate = static_cast<double>(Params.SampleRate);
    report.StartMs = static_cast<double>(cut.WrittenStart()) * 1000.0 / rate;
    report.EndMs = static_cast<double>(cut.WrittenEnd()) * 1000.0 / rate;
  }
  S.OnSplitReport(report);
}

void Audio_SplitLoop::ReportProgressApart(Apart& apart, bool placed) {
  if (!S.OnProgress) return;
  int64_t samples = apart.PlacedSamples;
  for (const auto& cut : apart.Waiting) {
    samples += cut->SamplesDone.load();
    apart.Scale = std::max(apart.Scale, cut->ProgressTotal.load());
  }
  if (apart.Scale <= 0 || apart.Total <= 0) return;
  const double done = std::min(1.0, static_cast<double>(samples) / static_cast<double>(apart.Total));
  const auto position = static_cast<int64_t>(static_cast<double>(apart.Scale) * done);
  // Each track placed is told, also when the tracks still cut had counted its samples.
  if (position < apart.Reported || (position == apart.Reported && !placed)) return;
  apart.Reported = position;
  S.OnProgress(position, apart.Scale);
}
