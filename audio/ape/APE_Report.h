#pragma once
// The technical report of an APE file.
class APE_Reader;
class TextLine;

class APE_Report {
public:
  static void Print(const APE_Reader& reader, TextLine& out, bool checkErrors);
};
