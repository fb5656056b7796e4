/*
 * Turns a split report into one error line for the log. The status selects a template, the report
 * and the sheet supply the paths and the track number, and a status without a template gives an
 * empty row that is not logged. The templates differ in the number and order of their places, so
 * the branches of SplitFailureRow must stay in step with them.
 */
#include "app/split/SplitFailureRows.h"

#include <array>
#include <string_view>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLineLog.h"
#include "platform/Format.h"

namespace {

struct FailureText {
  SplitStatus Status;
  // A track's row takes its number and output path; a FILE's row its path and, for audio
  // that ends early, the number of the first track it does not reach.
  std::u16string_view Text;
};

// A track's text takes number, then path; AudioEndsEarly takes path, then number. A further entry
// needs the array size raised with it.
constexpr std::array<FailureText, 8> FailureTexts = {{
    {SplitStatus::OutputFailed,
     u"Track %s was not written to \"%s\": the file could not be created, written or completed."},
    {SplitStatus::OutputIsSource, u"Track %s was not written to \"%s\": that path names an audio file of the sheet."},
    {SplitStatus::InputDamaged, u"Track %s was not written to \"%s\": its audio could not be read to its end."},
    {SplitStatus::TooLarge, u"Track %s was not written to \"%s\": it would pass the size limit of its format."},
    {SplitStatus::FileNotOpened, u"The audio file \"%s\" could not be opened: none of its tracks were written."},
    {SplitStatus::CannotCut, u"The audio file \"%s\" cannot be cut: none of its tracks were written."},
    {SplitStatus::FileDamaged,
     u"The audio file \"%s\" could not be read to its end: its tracks from there on were not written."},
    {SplitStatus::AudioEndsEarly,
     u"The audio file \"%s\" ends before track %s begins: that track and the ones after it were not written."},
}};

std::u16string_view TextOf(SplitStatus status) {
  for (const FailureText& entry : FailureTexts)
    if (entry.Status == status) return entry.Text;
  return {};
}

std::u16string TrackNumberText(const CUE_File* file, int trackIndex) {
  const CUE_Track* track = file ? file->GetTrack(trackIndex) : nullptr;
  // Without a track the number is counted from the index, which starts at 0: index 4 gives "5".
  return track ? track->GetNumberText() : Format(u"%d", trackIndex + 1);
}

}  // namespace

std::u16string SplitFailureRow(const Audio_SplitReport& report, const CUE_Sheet& sheet) {
  const std::u16string_view text = TextOf(report.Status);
  if (text.empty()) return {};
  const CUE_File* file = sheet.GetFile(report.FileIndex);
  // This path is the output's, from the report; the rows below name the audio file, from the
  // sheet.
  if (report.IsTrack()) return Format(text, TrackNumberText(file, report.TrackIndex), report.OutputPath);
  // A FILE the sheet does not have still gives a row, with nothing between the quotes.
  const std::u16string path = file ? file->Name.Path : std::u16string();
  // The only FILE text with two places, so it must be caught before the one-argument call below.
  if (report.Status == SplitStatus::AudioEndsEarly) return Format(text, path, TrackNumberText(file, report.TrackIndex));
  return Format(text, path);
}

void AddSplitFailure(TextLineLog& log, const Audio_SplitReport& report, const CUE_Sheet& sheet) {
  std::u16string row = SplitFailureRow(report, sheet);
  if (!row.empty()) log.AddMessage(std::move(row), LOG_Error, -1);
}
