#pragma once
// One run of a split: the state that lives across the FILE entries of a sheet while a
// splitter cuts it, and the two loops. Only Audio_Splitter uses it.
//
// Track stretches are decided in whole samples of their FILE: a track's first sample is
// round(rate x start / 1000) and its end round(rate x end / 1000), so adjacent tracks
// neither overlap nor leave a gap. A FILE's last track runs to the end of that FILE's
// audio, and on into the next FILE only when the sheet puts its end there and the next
// FILE's stream has the same parameters. When the parameters differ, the next FILE's audio
// before its first track is that track's lead-in, as for a FILE no track runs on into:
// with the gaps added its first track starts at the FILE's start, so no audio is lost.
//
// Damage never costs a track what its source still holds: the track is written and
// reported Damaged with what it lacks. When the FILE's audio ends early (cut off, or a
// unit that cannot be read on from), the track that holds the end is written up to there
// and the later ones get the AudioEndsEarly report.
//
// The loop plans the tracks, asks for them and places them in sheet order; each track is
// written by an Audio_TrackWrite, which keeps these rules, on the loop's own splitter or on
// a track cut's (Audio_TrackCut) on a worker thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/Audio_StreamParameters.h"
#include "audio/Audio_TrackCut.h"
#include "audio/Audio_TrackRequest.h"
#include "audio/Audio_TrackWrite.h"
#include "platform/FileIdentity.h"

class Audio_Splitter;
class Audio_TrackCut;
class CUE_File;
class CUE_Sheet;

class Audio_SplitLoop {
public:
  Audio_SplitLoop(Audio_Splitter& splitter, const CUE_Sheet& sheet, bool addGaps);
  // Abandons an unfinished track and closes every file, also when an exception ends the run.
  ~Audio_SplitLoop();
  Audio_SplitLoop(const Audio_SplitLoop&) = delete;
  Audio_SplitLoop& operator=(const Audio_SplitLoop&) = delete;

  void RunUnits();
  void RunRanges();

private:
  // Where a track lies: milliseconds of its own FILE (EndMs infinite: to the FILE's end),
  // and of the next FILE when it goes on there.
  struct Window {
    double StartMs = 0;
    double EndMs = 0;
    bool Crosses = false;
    double NextStartMs = 0;
    double NextEndMs = 0;
  };

  // The unit loop over the open FILE: where it stands and what it found.
  struct UnitRun {
    int64_t End = 0;  // the current track's end in this FILE, in samples
    int64_t Position = 0;
    int64_t SoundEnd = 0;  // after the last unit that was not damage
    int Track = -1;        // the track asked for last
    // The next track's answer, asked for already while the tracks were cut apart.
    std::optional<Audio_TrackRequest> Request;
    bool Asking = true;    // tracks of this FILE may remain
    bool Cut = false;      // the FILE cannot be read on
    bool LastDamaged = false;  // the last unit was damage in the current track
  };
  // Copies the open FILE's units to their tracks; false after a stop.
  bool CopyFileUnits(int f);
  // Completes the current track and begins the next one asked for, if any is left.
  void AskNextUnitTrack(UnitRun& run, int f);
  // Reads the next unit and writes it to the track that holds it; false when the FILE's
  // units end.
  bool CopyUnit(UnitRun& run);
  void EndFileUnits(const UnitRun& run, int f);
  bool OpenFile(int f);
  // A track was begun, after another one (after): the progress is told.
  void ReportNextTrack(bool after);
  // The current track, begun in an earlier FILE, goes on with the open one.
  void ContinueTrack();
  Window Plan(const CUE_File& file, int f, int i) const;
  // What the track asked for at `where` is to be: its stretch of the open FILE.
  Audio_TrackWrite::Plan PlanTrack(int f, int i, const Window& where, Audio_TrackRequest request) const;
  int64_t ToSample(double ms) const;
  // The track becomes the current one and is begun on the loop's own splitter.
  void BeginTrack(int f, int i, const Window& where, Audio_TrackRequest request);
  void CompleteTrack();
  void FailTrack(SplitStatus status);
  // Reports the current track when it failed.
  void TellIfFailed();
  // The current track, placed, is no longer the loop's.
  void ForgetTrack();
  // The FILE's audio ended early while the current track was cut: the track is completed
  // (dropped without a row when nothing of it was written); the later tracks get the
  // AudioEndsEarly row from trackIndex + 1, or from the dropped track on.
  void EndFileEarly(int f, int trackIndex, bool more);
  // The track placed last found the FILE's audio ending early: the tracks from the first
  // one it does not reach get the AudioEndsEarly row (from `next` on when it was written).
  void ReportEndsEarly(int f, const Audio_TrackWrite& placed, int next);
  void StopRun();
  void FinishRun();
  bool IsSourceIdentity(const FileIdentity& identity) const;
  // detail: the reason the report carries (a FILE the format refused); empty for none.
  void ReportFile(SplitStatus status, int f, int trackIndex = -1, const std::u16string& detail = {});

  // ---- Tracks cut apart (Audio_SplitLoopApart.cpp): where the format allows it, the open
  // FILE's tracks are cut on several threads at once, each by a splitter of its own, and
  // placed and reported in sheet order.
  struct Apart;
  // Cuts the open FILE's tracks apart from its first one on. Gives the first track left to
  // the loop (the FILE's track count when none is, 0 when none was cut apart), or none
  // after a stop.
  std::optional<int> CutTracksApart(int f, int64_t total);
  // The cut of track i asked for at `where`, in a FILE of `total` samples (NoEnd: a unit
  // format's, as far as its units reach).
  Audio_TrackCut::Plan CutPlan(int f, int i, const Window& where, Audio_TrackRequest request, int64_t total) const;
  // A cut of the plan, refused already (Done) where its output cannot be one.
  std::unique_ptr<Audio_TrackCut> BeginCut(Audio_TrackCut::Plan plan);
  // Hands the waiting cuts to the threads that are free, in sheet order.
  void SubmitCuts(Apart& apart);
  // Places and reports the first cut waiting; with wait, once it is done, else only when
  // it is done already. False when nothing was placed.
  bool PlaceFirst(Apart& apart, bool wait);
  // Places cuts until few enough wait for another to be begun; every one.
  void WaitForRoom(Apart& apart);
  void PlaceAll(Apart& apart);
  void PlaceCut(Audio_TrackCut& cut);
  // The first cut waiting, done, failed its output beside others: it is begun again alone,
  // and true; false when it is to be placed as it is.
  bool CutAgainAlone(Apart& apart);
  // The cut just placed found the FILE's audio ending early: the cuts begun past it go.
  void EndFileEarlyApart(Apart& apart, const Audio_TrackCut& cut);
  void ReportProgressApart(Apart& apart, bool placed = false);

  // ---- The unit loop's tracks cut apart (Audio_SplitLoopUnits.cpp): the loop's splitter
  // walks the open FILE's units, reading them only, and marks where each track's first unit
  // begins; the track's cutter goes on from that mark.
  // Where the unit loop takes over the open FILE: with track Next (with its answer when it
  // was asked for already), the walk standing at sample Position. Done: no track is left to it.
  struct UnitsLeft {
    int Next = 0;
    std::optional<Audio_TrackRequest> Request;
    int64_t Position = 0;
    bool Done = false;
  };
  // Cuts the open FILE's tracks apart from its first one on, as far as the format marks
  // them; none after a stop.
  std::optional<UnitsLeft> CutUnitsApart(int f);
  // Reads units until the walk reaches sample `target`; false when the FILE's units end
  // (or cannot be read on) before it.
  bool WalkUnits(int64_t& position, int64_t target);
  // Track i, asked for, holds nothing of the FILE: gives the first track the audio does not
  // reach (i, or the one after it when i gets a row of its own).
  int BeginMissingTrack(Apart& apart, int f, int i, const Window& where, Audio_TrackRequest request);
  // The loop's splitter walks the open FILE for marks while it lives (BeginUnitWalk).
  struct UnitWalk {
    explicit UnitWalk(Audio_Splitter& s);
    ~UnitWalk();
    UnitWalk(const UnitWalk&) = delete;
    UnitWalk& operator=(const UnitWalk&) = delete;
    Audio_Splitter& S;
  };
  // Samples of the open FILE: as its reader gives them, else as the sheet measured it.
  int64_t FileSamples(const CUE_File& file) const;
  // Track i, asked for, is cut from a mark of where the walk stands; false when the format
  // gives none there.
  bool BeginMarkedCut(Apart& apart, int f, int i, const Window& where, Audio_TrackRequest& request,
                      int64_t position);

  Audio_Splitter& S;
  const CUE_Sheet& Sheet;
  const bool AddGaps;
  const int FileTotal;
  std::vector<int> OverallBase;  // tracks of all earlier FILE entries
  std::vector<FileIdentity> Sources;
  const Audio_TrackWrite::SourceCheck IsSource;  // a file of the sheet
  Audio_StreamParameters Params;  // of the open FILE
  int OpenIndex = -1;             // the open FILE's position
  // The open FILE starts a stretch of its own: the FILE before it was read with other
  // parameters, so its last track ended with it.
  bool OwnLeadIn = false;
  // The track the loop's own splitter writes, and where it lies.
  std::unique_ptr<Audio_TrackWrite> Current;
  Window Where;
  // Where damage of the tracks placed in the open FILE reached past their ends, into the
  // track that follows there; -1 when none did.
  int64_t SpillEnd = -1;
};
