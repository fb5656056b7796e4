#pragma once
// The tag-class interface shared by every tag format: search and read in a direction,
// convert from and to the neutral record, render, write and report.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "baselib/tags/ANY_Tags.h"
#include "baselib/tags/Base_Container.h"
#include "baselib/tags/TagDirection.h"
#include "baselib/tags/TagRange.h"

class CBinFileReader;
class CBinFileWriter;

class Base_Tags : public Base_Container {
public:
  // Searches for the format's tag from the reader's position and reads it. Here makes one
  // attempt; Forward and Backward make 1 + tries attempts, one byte further each, or go
  // on until a seek fails when tries < 0. On failure the object is cleared and false is
  // returned; a throwing attempt clears it too and lets the exception pass. range, when
  // given, gets the tag's extent on success only.
  virtual bool Read(CBinFileReader* file, TagRange* range, TagDirection direction, int32_t tries);
  // Replaces the contents by the record's fields; a null record does nothing.
  virtual void FromAny(const ANY_Tags* tags) = 0;
  // A fresh record (flags at their default) filled from the contents.
  virtual ANY_Tags ToAny() const = 0;

  // Writes the rendering (made now when it is not prepared) at the writer's position.
  // False when nothing was rendered or any byte could not be written.
  bool WritePrepared(CBinFileWriter* file, TagRange* range);

  static void SetText(std::u16string& field, std::u16string_view s) { ANY_Tags::SetText(field, s); }
  static const std::u16string& SafeText(const std::u16string& s) { return s; }
  static int32_t SafeNumber(int32_t value) { return ANY_Tags::SafeNumber(value); }

protected:
  // One attempt at the reader's position. True when a tag was recognised and read; the
  // attempt then fills range. The format clears its old contents once it has recognised
  // its signature. May move the reader anywhere.
  virtual bool ReadAttempt(CBinFileReader& file, TagRange& range) = 0;

  // The search around the attempts, for formats that override Read (WMA): calls attempt()
  // at the reader's position, then seeks one byte forward or backward per the rules of
  // Read until attempt() is true (result true), the tries run out or a seek fails.
  static bool Search(CBinFileReader& file, TagDirection direction, int32_t tries,
                     const std::function<bool()>& attempt);
};
