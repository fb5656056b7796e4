#pragma once
// Opens a generated album as the window does (the sheet read, its files found, the
// detection run) and splits it with a SplitJob through RunTask, threaded or inline.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/SplitJob.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/text/TextLineLog.h"
#include "tests/app/split/AlbumFixture.h"

namespace albumtest {

// The choices of a first start: the default mask, playlist and new sheet with the default
// disc masks, every tag kind.
SplitChoices DefaultChoices();

struct OpenedAlbum {
  CUE_SheetParser Sheet;
  ANY_Tags DiscTags;
  std::u16string SheetPath;
  bool Loaded = false;
  int TrackCount() const { return Sheet.GetTrackCount(); }
};

// Reads the album's sheet and measures its files; false when it did not open.
bool OpenAlbum(const Album& album, OpenedAlbum& opened);

struct SplitOutcome {
  bool Prepared = false;
  bool Ended = false;
  bool Stopped = false;  // the job says it ended early
  int EndSteps = 0;
  std::vector<std::u16string> Written;
  std::u16string Playlist;
  std::u16string NewSheet;
  TextLineLog Failures;  // the rows the window shows at the end
  SplitTally Tally;      // what the end message counts
};

// Splits into `out` with the given selection (empty: every track ticked). `configure`
// may bind the job's handlers before it runs.
SplitOutcome SplitAlbum(OpenedAlbum& opened, const std::filesystem::path& out, const SplitChoices& choices,
                        bool threaded, std::vector<uint8_t> selection = {},
                        const std::function<void(SplitJob&)>& configure = {});

}  // namespace albumtest
