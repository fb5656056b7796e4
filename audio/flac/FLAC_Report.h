#pragma once
// The technical report of a FLAC file: the frame errors of the last walk, the file's
// figures, its tags, every kept metadata block and the first frame's header.
class FLAC_Reader;
class TextLine;

class FLAC_Report {
public:
  static void Print(const FLAC_Reader& reader, TextLine& out, bool checkErrors);

private:
  static void PrintErrors(const FLAC_Reader& reader, TextLine& out);
  static void PrintFile(const FLAC_Reader& reader, TextLine& out);
  static void PrintTags(const FLAC_Reader& reader, TextLine& out);
  static void PrintBlocks(const FLAC_Reader& reader, TextLine& out);
  static void PrintFirstFrame(const FLAC_Reader& reader, TextLine& out);
};
