#pragma once
// The names a split gives its outputs: the case modes, the percent escaping that keeps a
// "%" inside a value from being taken for a placeholder, and the expansion of the file-name
// masks. Placeholders, replaced in this order, every occurrence, case-sensitively:
//   %n track number ("%.2d")  %N number of tracks ("%.2d")  %A disc performer  %T disc title
//   %a track performer  %t track title  %c comment  %y year  %g genre
// A disc mask (playlist, new sheet) knows %N, %A, %T, %c, %y and %g only.
#include <string>
#include <string_view>

class CUE_Sheet;
class CUE_Track;
struct SplitChoices;

// The file mask of a first start, before the user has stored any.
inline constexpr std::u16string_view DefaultMaskText = u"(%n) [%a] %t";

// The case modes of CMB_CaseFile and CMB_CaseTags.
enum CaseMode : int {
  Case_Unchanged = 0,
  Case_Words = 1,  // lower case, then each word's first letter upper case
  Case_Upper = 2,
  Case_Lower = 3,
  Case_First = 4,  // lower case, then the first letter upper case
};

// A copy of the text in the case mode (a mode outside 0..4 leaves it unchanged), with
// escape every "%" turned into U+FFFF; an empty (absent) text yields a single blank.
std::u16string ApplyCase(std::u16string_view text, int mode, bool escape);
// Forward: every "%" becomes U+FFFF; backward: every U+FFFF becomes "%".
void EscapePercent(std::u16string& text, bool forward);

// The track's name from the mask: placeholders replaced (values in the names' case mode),
// trimmed, blanks as "_" when chosen, and : * ? " < > | as "-". A "\" names a sub-folder,
// and so does a "/" written in the mask (one inside a value becomes "-"). No extension.
std::u16string ExpandTrackMask(std::u16string_view mask, const CUE_Sheet& sheet, const CUE_Track& track, int trackCount,
                               const SplitChoices& choices);
// The same for a disc mask; the caller adds ".m3u" or ".cue" and replaces the characters
// that a file name cannot hold.
std::u16string ExpandDiscMask(std::u16string_view mask, const CUE_Sheet& sheet, int trackCount,
                              const SplitChoices& choices);
// The name of a track without a mask: "Track_%02d." + extension in the names' case mode,
// every character a file name cannot hold (the backslash too) as "-".
std::u16string NumberedTrackName(int number, std::u16string_view extension, int caseMode);
