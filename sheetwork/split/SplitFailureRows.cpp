#include "sheetwork/split/SplitFailureRows.h"

#include <array>
#include <string_view>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLineLog.h"
#include "platform/Format.h"

namespace {

struct FailureText {
  SplitStatus Status;
  // A track's row takes its number and output path; a FILE's row its path, after the number
  // of the first track it does not reach when its audio ends early. The path comes last, so
  // that the reason stays in sight when a narrow column cuts the row short.
  std::u16string_view Text;
};

constexpr std::array<FailureText, 9> FailureTexts = {{
    {SplitStatus::OutputFailed,
     u"Track %s was not written (its file could not be created, written or completed): \"%s\""},
    {SplitStatus::OutputIsSource, u"Track %s was not written (its path names an audio file of the sheet): \"%s\""},
    {SplitStatus::InputDamaged, u"Track %s was not written (its audio could not be read to its end): \"%s\""},
    {SplitStatus::TooLarge, u"Track %s was not written (it would pass the size limit of its format): \"%s\""},
    {SplitStatus::FileNotOpened, u"An audio file could not be opened, so none of its tracks were written: \"%s\""},
    {SplitStatus::CannotCut, u"An audio file cannot be cut, so none of its tracks were written: \"%s\""},
    {SplitStatus::FileDamaged,
     u"An audio file could not be read to its end, so its tracks from there on were not written: \"%s\""},
    {SplitStatus::AudioEndsEarly,
     u"An audio file ends before track %s begins, so that track and the ones after it were not written: \"%s\""},
    {SplitStatus::DecodedLossy,
     u"An audio file is lossy without its correction file, which is not read, so its tracks are lossy: \"%s\""},
}};

std::u16string_view TextOf(SplitStatus status) {
  for (const FailureText& entry : FailureTexts)
    if (entry.Status == status) return entry.Text;
  return {};
}

std::u16string TrackNumberText(const CUE_File* file, int trackIndex) {
  const CUE_Track* track = file ? file->GetTrack(trackIndex) : nullptr;
  return track ? track->GetNumberText() : Format(u"%d", trackIndex + 1);
}

}  // namespace

std::u16string SplitFailureRow(const Audio_SplitReport& report, const CUE_Sheet& sheet) {
  if (report.Status == SplitStatus::Damaged) {
    const std::u16string detail = report.Detail.empty() ? u"part of its source was damaged" : report.Detail;
    return Format(u"Track %s was written with damage (%s): \"%s\"",
                  TrackNumberText(sheet.GetFile(report.FileIndex), report.TrackIndex), detail, report.OutputPath);
  }
  const std::u16string_view text = TextOf(report.Status);
  if (text.empty()) return {};
  const CUE_File* file = sheet.GetFile(report.FileIndex);
  // A format that said why a track could not be written is taken at its word.
  if (report.IsTrack() && !report.Detail.empty())
    return Format(u"Track %s was not written (%s): \"%s\"", TrackNumberText(file, report.TrackIndex), report.Detail,
                  report.OutputPath);
  if (report.IsTrack()) return Format(text, TrackNumberText(file, report.TrackIndex), report.OutputPath);
  const std::u16string path = file ? file->Name.Path : std::u16string();
  if (report.Status == SplitStatus::AudioEndsEarly) return Format(text, TrackNumberText(file, report.TrackIndex), path);
  return Format(text, path);
}

void AddSplitFailure(TextLineLog& log, const Audio_SplitReport& report, const CUE_Sheet& sheet) {
  std::u16string row = SplitFailureRow(report, sheet);
  if (row.empty()) return;
  // A lossy cut and a track written with damage are told, not counted as failures.
  const bool written = report.Status == SplitStatus::DecodedLossy || report.Status == SplitStatus::Damaged;
  const LogLevel level = written ? LOG_Warning : LOG_Error;
  log.AddMessage(std::move(row), level, -1);
  // Why a FILE was not opened, when its format could tell.
  if (report.Status == SplitStatus::FileNotOpened && !report.Detail.empty()) log.AddMessage(report.Detail, level, -1);
}

std::u16string OutputFileFailureRow(OutputFileKind kind, const std::u16string& path) {
  const std::u16string_view text =
      kind == OutputFileKind::Playlist
          ? u"The playlist was not written (its file could not be created, written or completed): \"%s\""
          : u"The new cue sheet was not written (its file could not be created, written or completed): \"%s\"";
  return Format(text, path);
}

void AddOutputFileFailure(TextLineLog& log, OutputFileKind kind, const std::u16string& path) {
  log.AddMessage(OutputFileFailureRow(kind, path), LOG_Error, -1);
}
