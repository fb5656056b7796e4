/*
 * Copies, moves and empties the neutral tag record. The copy and move operations all go through
 * Take, so a new field has to be added there or it is silently left behind.
 */
#include "baselib/tags/ANY_Tags.h"

#include <utility>

template <class Source>
void ANY_Tags::Take(Source&& other) {
  // A record filled by hand with Track -5 arrives here as -1, which IsEmpty relies on.
  Track = SafeNumber(other.Track);
  // Forwarding other repeatedly is fine: each line moves out one member only, and copies it when
  // other is a const lvalue.
  Title = std::forward<Source>(other).Title;
  Artist = std::forward<Source>(other).Artist;
  Album = std::forward<Source>(other).Album;
  Genre = std::forward<Source>(other).Genre;
  Year = SafeNumber(other.Year);
  Comment = std::forward<Source>(other).Comment;
  Encoder = std::forward<Source>(other).Encoder;
  Unicode = other.Unicode;
  WriteID3v1 = other.WriteID3v1;
  WriteID3v2 = other.WriteID3v2;
  WriteFlac = other.WriteFlac;
  WriteApe = other.WriteApe;
  WriteWma = other.WriteWma;
}

ANY_Tags::ANY_Tags(const ANY_Tags& other) { Take(other); }

ANY_Tags::ANY_Tags(ANY_Tags&& other) noexcept { Take(std::move(other)); }

ANY_Tags& ANY_Tags::operator=(const ANY_Tags& other) {
  // Without this test a self-move could lose the texts.
  if (this != &other) Take(other);
  return *this;
}

ANY_Tags& ANY_Tags::operator=(ANY_Tags&& other) noexcept {
  if (this != &other) Take(std::move(other));
  return *this;
}

void ANY_Tags::Clear() {
  Track = -1;
  Year = -1;
  Title.clear();
  Artist.clear();
  Album.clear();
  Genre.clear();
  Comment.clear();
  Encoder.clear();
}

bool ANY_Tags::IsEmpty() const {
  return Track == -1 && Year == -1 && Title.empty() && Artist.empty() && Album.empty() &&
         Genre.empty() && Comment.empty() && Encoder.empty();
}

void ANY_Tags::SetText(std::u16string& field, std::u16string_view s) {
  field.assign(s);
}
