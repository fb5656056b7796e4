#pragma once
// The application's working sheet: a CUE_Sheet that reads itself from a cue-sheet file,
// keeping its notes, warnings and errors with their line numbers in the parser's log.
#include <string>
#include <string_view>
#include <vector>

#include "baselib/cue/CUE_Parser.h"
#include "baselib/cue/CUE_Sheet.h"

class CUE_SheetParser : public CUE_Sheet, public CUE_Parser {
public:
  CUE_SheetParser() = default;
  CUE_SheetParser(const CUE_SheetParser&) = delete;
  // Clear(true), then the sheet, the log and the source are copied.
  CUE_SheetParser& operator=(const CUE_SheetParser& other);

  // Starts from an empty sheet, log and source, then runs the line loop.
  bool Parse(std::u16string_view path, int codePage, TextEncoding forced);

  bool LookupCommand(std::u16string_view keyword, bool* tokenize, int* count) override;
  bool ExecuteCommand(const std::vector<std::u16string>& tokens) override;

  // CUE_Sheet::Clear plus the parser's log and source.
  void Clear(bool withFiles);
  // The sheet has content and the parser has a source or messages.
  bool IsLoaded() const;

  // Tracks of all FILE entries together, in order.
  int GetTrackCount() const;
  // Null outside 0..count-1.
  const CUE_Track* GetTrack(int i) const;
  CUE_Track* GetTrack(int i);
  // Of the i-th track within its FILE; 0 when i is out of range.
  long double GetTrackPregap(int i) const;
  long double GetTrackLength(int i) const;

  // Moves each pregap to the end of the previous track (every index of a track with a
  // pregap moves by that pregap, and into the next FILE where it passes the end of its
  // own; in the last FILE an index that would pass its end stays where it is). A FILE's
  // first track that no track runs on into keeps its start, so audio before its INDEX 01
  // stays in it. Returns the tracks (positions in sheet order) whose pregap could not be
  // moved: their FILE's length is unknown, or their INDEX 01 lies at or after the end of
  // the last FILE; they are left as they are.
  std::vector<int> InvertGaps();

private:
  // Where the line loop stands: what the next TRACK, INDEX or text command belongs to.
  CUE_File* CurrentFile = nullptr;
  CUE_Track* CurrentTrack = nullptr;
  CUE_Index* LastIndex = nullptr;
  int CurrentTrackLine = 0;  // where the current TRACK command stood
  // The FILE that holds track i of the sheet and its position there.
  bool LocateTrack(int i, int* fileIndex, int* position) const;
  void ResetState();
  bool DoFile(const std::vector<std::u16string>& tokens);
  bool DoTrack(const std::vector<std::u16string>& tokens);
  bool DoIndex(const std::vector<std::u16string>& tokens);
  void MoveCurrentTrackToCurrentFile();
  void DoFlags(const std::vector<std::u16string>& tokens);
  void DoGap(const std::vector<std::u16string>& tokens, bool pregap);
  void DoIsrc(const std::vector<std::u16string>& tokens);
  void DoDiscValue(const std::vector<std::u16string>& tokens, CUE_String& value, const char16_t* command);
  void DoCdTextFile(const std::vector<std::u16string>& tokens);
  void DoPersonOrTitle(const std::vector<std::u16string>& tokens, const std::u16string& command);
  void DoRem(const std::vector<std::u16string>& tokens);
};
