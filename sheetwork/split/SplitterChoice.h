#pragma once
// One splitter, made for the first FILE's kind, cuts every FILE of a sheet. A FILE of
// another kind would be misread by it, so such a sheet is refused before the split.
class CUE_Sheet;

// True when every FILE's extension names the same splitter (".flac" and ".fla" do).
bool AllFilesShareSplitter(const CUE_Sheet& sheet);

// The message shown when they do not (no language defines it, so it shows as it stands).
inline constexpr char16_t MixedFormatsMessage[] =
    u"The audio files of this sheet are of different formats, and one split can only cut files of one format.";
