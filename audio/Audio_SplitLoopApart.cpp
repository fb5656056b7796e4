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
  const int threads = audiothreads::SplitThreads(S.TrackThreads);
  if (threads < 2 || file.TrackCount() < 2 || Current || !S.CutsTracksApart()) return 0;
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
    std::optional<Audio_TrackRequest> request = S.RequestTrack(Sheet, file, OverallBase[f] + i, i);
    if (!request) continue;
    apart.Waiting.push_back(BeginCut(CutPlan(f, i, where, std::move(*request), total)));
    SubmitCuts(apart);
    while (PlaceFirst(apart, false)) {
    }
  }
  PlaceAll(apart);
  if (S.Stopped) return std::nullopt;
  return apart.Ended ? file.TrackCount() : i;
}

Audio_TrackCut::Plan Audio_SplitLoop::CutPlan(int f, int i, const Window& where, Audio_TrackRequest request,
                                              int64_t total) const {
  Audio_TrackCut::Plan plan;
  plan.Track = PlanTrack(f, i, where, std::move(request));
  plan.Source = S.Input();
  plan.Total = total;
  plan.OutputRoot = S.OutputFolder.get();
  return plan;
}

std::unique_ptr<Audio_TrackCut> Audio_SplitLoop::BeginCut(Audio_TrackCut::Plan plan) {
  auto cut = std::make_unique<Audio_TrackCut>(std::move(plan));
  const SplitStatus admitted = cut->Track.Admit(S, IsSource);
  // SubmitCuts hands the cut to a thread, which makes its output first.
  if (admitted == SplitStatus::Ok) return cut;
  cut->Track.Fail(nullptr, admitted);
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
      cut->Track.Fail(nullptr, SplitStatus::Stopped);
      cut->Done.store(true);
      continue;
    }
    if (running >= apart.Threads || (alone && cut != apart.Waiting.front())) break;
    cut->Cutter = cut->GetPlan().ByUnits ? cut->GetPlan().Mark.NewCutter() : S.NewTrackCutter();
    if (!cut->Cutter) {
      cut->Track.Fail(nullptr, SplitStatus::OutputFailed);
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
  PlaceCut(cut);
  apart.PlacedSamples += cut.GetPlan().ByUnits ? cut.SamplesDone.load() : cut.StretchSamples();
  auto placed = std::move(apart.Waiting.front());
  apart.Waiting.pop_front();
  if (placed->Track.EndsAt() >= 0 && !S.Stopped) EndFileEarlyApart(apart, *placed);
  Dispose(apart.Pool, std::move(placed));
  ReportProgressApart(apart, true);
  return true;
}

bool Audio_SplitLoop::CutAgainAlone(Apart& apart) {
  Audio_TrackCut& cut = *apart.Waiting.front();
  if (cut.Track.Status() != SplitStatus::OutputFailed || cut.Error || cut.Alone || S.Stopped) return false;
  // The output failed while the later tracks' outputs took space beside it (a full disk):
  // they give their space back, and this track is cut again alone, as a split of one track
  // after the other cuts it. The later ones are begun again after it.
  for (const auto& later : apart.Waiting) later->Job.RequestStop();
  for (auto& later : apart.Waiting) {
    if (!later->Submitted) continue;
    later->Job.Wait();
    later->Track.Fail(nullptr, SplitStatus::Stopped);
    auto renewed = later->Renewed();
    Dispose(apart.Pool, std::move(later));
    later = std::move(renewed);
  }
  apart.Waiting.front()->Alone = true;
  SubmitCuts(apart);
  return true;
}

void Audio_SplitLoop::EndFileEarlyApart(Apart& apart, const Audio_TrackCut& cut) {
  // The cuts begun past the end are dropped without a report.
  apart.Ended = true;
  apart.Pool.RequestStop();
  for (const auto& later : apart.Waiting) {
    later->Job.Wait();
    later->Track.Fail(nullptr, SplitStatus::Stopped);
  }
  apart.Waiting.clear();
  ReportEndsEarly(cut.Track.GetPlan().FileIndex, cut.Track, cut.Track.GetPlan().TrackIndex + 1);
}

void Audio_SplitLoop::PlaceCut(Audio_TrackCut& cut) {
  // What a cutter threw ends the split as it would have ended a sequential one.
  if (cut.Error) std::rethrow_exception(cut.Error);
  // Damage of the track before that reached into this one, as a split of one track after
  // the other tells it.
  cut.Track.LeadIn(SpillEnd);
  SpillEnd = std::max(SpillEnd, cut.Track.SpillEnd());
  if (S.Stopped) cut.Track.Stop();
  cut.Track.Place(S, IsSource);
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
