// The unit loop's FILEs whose tracks are cut apart. The loop's own splitter walks the
// FILE's units, reading them only, as far as each track's first unit, and marks the place;
// the track's cutter opens the FILE, goes on from the mark and copies the track's units, on
// a thread of its own. Tracks are asked for where a split of one track after the other
// asks for them (once the track before is read to its end), and placed and reported in
// sheet order, as the range loop's tracks cut apart are (Audio_SplitLoopApart.cpp).
#include <algorithm>
#include <limits>

#include "audio/Audio_SplitLoop.h"
#include "audio/Audio_SplitLoopApart.h"
#include "audio/Audio_Splitter.h"
#include "audio/Audio_TrackCut.h"
#include "audio/Audio_ThreadBudget.h"
#include "audio/Audio_UnitMark.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();
constexpr int64_t NoEnd = Audio_TrackWrite::NoEnd;
// Units the walk reads between two looks for a stop.
constexpr int StopEvery = 256;

}  // namespace

bool Audio_SplitLoop::WalkUnits(int64_t& position, int64_t target) {
  // What a format notes of the units walked is no track's (the walk's splitter writes
  // none): the cutter that reads them again notes it.
  int count = 0;
  bool more = true;
  while (position < target) {
    if (++count % StopEvery == 0 && S.StopRequested()) break;
    int64_t samples = 0;
    if (S.ReadUnit(samples) != Audio_Splitter::UnitStatus::Unit) {
      more = false;
      break;
    }
    position += std::max<int64_t>(0, samples);
  }
  return more;
}

std::optional<Audio_SplitLoop::UnitsLeft> Audio_SplitLoop::CutUnitsApart(int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  UnitsLeft left;
  const int threads = audiothreads::SplitThreads(S.TrackThreads);
  if (threads < 2 || file.TrackCount() < 2 || Current || !S.CutsTracksApart()) return left;
  const UnitWalk walk(S);
  Apart apart(threads);
  apart.Total = FileSamples(file);
  int64_t position = 0;
  int64_t askFrom = 0;     // the next track is asked for once the walk is here
  bool ended = false;      // the FILE's units ended before the walk got where it went
  int endsFrom = 0;        // then the first track the audio does not reach
  int i = 0;
  for (; i < file.TrackCount(); ++i) {
    if (S.StopRequested()) break;
    // The track begun last ends where this one is asked for; one that runs to the FILE's
    // end leaves no audio to the tracks after it.
    if (askFrom == NoEnd || !WalkUnits(position, askFrom)) {
      ended = true;
      endsFrom = i;
      break;
    }
    if (S.Stopped) break;
    const Window where = Plan(file, f, i);
    // A track that runs on into the next FILE is left to the loop, which carries it there.
    if (where.Crosses) break;
    WaitForRoom(apart);
    if (S.Stopped || apart.Ended) break;
    std::optional<Audio_TrackRequest> request = S.RequestTrack(Sheet, file, OverallBase[f] + i, i);
    if (!request) continue;
    const int64_t first = ToSample(where.StartMs);
    if (!WalkUnits(position, first)) {
      ended = true;
      endsFrom = BeginMissingTrack(apart, f, i, where, std::move(*request));
      break;
    }
    if (S.Stopped) break;
    if (!BeginMarkedCut(apart, f, i, where, *request, position)) {
      // From here the FILE is cut one track after the other, this one first.
      left = UnitsLeft{i, std::move(request), position, false};
      break;
    }
    askFrom = where.EndMs == Infinite ? NoEnd : ToSample(where.EndMs);
  }
  PlaceAll(apart);
  if (S.Stopped) return std::nullopt;
  if (apart.Ended || i >= file.TrackCount()) return UnitsLeft{file.TrackCount(), {}, position, true};
  if (ended) {
    // The audio ends before track endsFrom: unless a track placed told it, its row says so.
    if (endsFrom < file.TrackCount()) ReportFile(SplitStatus::AudioEndsEarly, f, endsFrom);
    return UnitsLeft{file.TrackCount(), {}, position, true};
  }
  if (left.Request) return left;
  return UnitsLeft{i, {}, position, false};
}

Audio_SplitLoop::UnitWalk::UnitWalk(Audio_Splitter& s) : S(s) { S.BeginUnitWalk(); }

Audio_SplitLoop::UnitWalk::~UnitWalk() { S.EndUnitWalk(); }

int64_t Audio_SplitLoop::FileSamples(const CUE_File& file) const {
  // The progress counts the samples of the tracks cut: the units are read in runs of the
  // format's own, whose positions tell little of how far a track is.
  const int64_t samples = ToSample(S.GetDuration());
  if (samples > 0 || !file.Length.IsSet()) return samples;
  return ToSample(static_cast<double>(file.Length.GetMs()));
}

bool Audio_SplitLoop::BeginMarkedCut(Apart& apart, int f, int i, const Window& where, Audio_TrackRequest& request,
                                     int64_t position) {
  Audio_UnitMark mark = S.MarkUnits();
  if (!mark) return false;
  Audio_TrackCut::Plan plan = CutPlan(f, i, where, std::move(request), NoEnd);
  plan.ByUnits = true;
  plan.Mark = std::move(mark);
  plan.UnitsFrom = position;
  apart.Waiting.push_back(BeginCut(std::move(plan)));
  SubmitCuts(apart);
  while (PlaceFirst(apart, false)) {
  }
  return true;
}

int Audio_SplitLoop::BeginMissingTrack(Apart& apart, int f, int i, const Window& where, Audio_TrackRequest request) {
  // The track was asked for and is begun: nothing of it is there. One whose output cannot
  // be made is told so, and the tracks after it are those the audio does not reach.
  std::unique_ptr<Audio_TrackCut> cut = BeginCut(CutPlan(f, i, where, std::move(request), NoEnd));
  if (!cut->Done.load() && !cut->Track.BeginOutput(cut->GetPlan().OutputRoot)) {
    cut->Track.Fail(nullptr, SplitStatus::OutputFailed);
    cut->Done.store(true);
  }
  const bool failed = cut->Done.load();
  if (failed) apart.Waiting.push_back(std::move(cut));
  else cut->Track.Fail(nullptr, SplitStatus::Stopped);  // its output goes
  return failed ? i + 1 : i;
}
