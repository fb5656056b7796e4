#pragma once
// Reads an xmcd disc description (the text format of online CD databases) and turns it
// into a cue sheet for the audio file it describes.
#include <string>
#include <string_view>
#include <vector>

#include "baselib/text/CTextFileReader.h"
#include "baselib/text/TextLine.h"

class CUE_SheetParser;

class XMCD2CUE {
public:
  static constexpr int MaxLineLength = 511;
  static constexpr int MaxTracks = 99;
  static constexpr int LeadIn = 150;  // frames before the first track of a disc

  // Reads the whole file and closes it; an unreadable file gives an invalid object.
  explicit XMCD2CUE(std::u16string_view path);

  // Fills `sheet` with one WAVE FILE for audioPath, a track per offset and the disc
  // data; false when not valid.
  bool ToCue(CUE_SheetParser* sheet, std::u16string_view audioPath);
  void Reset();

  // Cuts at the first " / ": artist before, title after; without it both get the whole text.
  static void SplitArtistTitle(std::u16string_view text, std::u16string& artist, std::u16string& title);

  bool Valid = false;
  bool SeenXmcd = false;
  bool SeenLength = false;
  bool SeenOffsets = false;
  int DiscLength = 0;            // seconds
  int TrackCount = 0;
  std::vector<int> Offsets;      // track starts in frames from the disc start (lead-in included)
  TextLine Keys;                 // KEY=value lines in file order, repeated keys joined
  TextLine Values;
  std::u16string Path;

private:
  enum class LineKind { End, Blank, Comment, Data };
  LineKind ReadLine(std::u16string& text);
  bool ParseDiscLength(std::u16string_view comment);
  bool IsOffsetsLabel(std::u16string_view comment) const;
  // Reads the offset comments after the label; `kind` and `text` get the line that ended
  // the list. False when the offsets cannot be a disc's (below the lead-in, not
  // increasing, more than 99).
  bool ReadOffsets(LineKind& kind, std::u16string& text);
  void AddKeyValue(std::u16string_view line);

  CTextFileReader Reader;
  bool BadOffsets = false;
};
