#include "baselib/tags/ANY_Tags.h"

#include <utility>

ANY_Tags::ANY_Tags(const ANY_Tags& other)
    : Track(SafeNumber(other.Track)),
      Title(other.Title),
      Artist(other.Artist),
      Album(other.Album),
      Genre(other.Genre),
      Year(SafeNumber(other.Year)),
      Comment(other.Comment),
      Encoder(other.Encoder),
      Unicode(other.Unicode),
      WriteID3v1(other.WriteID3v1),
      WriteID3v2(other.WriteID3v2),
      WriteFlac(other.WriteFlac),
      WriteApe(other.WriteApe),
      WriteWma(other.WriteWma) {}

ANY_Tags::ANY_Tags(ANY_Tags&& other) noexcept
    : Track(SafeNumber(other.Track)),
      Title(std::move(other.Title)),
      Artist(std::move(other.Artist)),
      Album(std::move(other.Album)),
      Genre(std::move(other.Genre)),
      Year(SafeNumber(other.Year)),
      Comment(std::move(other.Comment)),
      Encoder(std::move(other.Encoder)),
      Unicode(other.Unicode),
      WriteID3v1(other.WriteID3v1),
      WriteID3v2(other.WriteID3v2),
      WriteFlac(other.WriteFlac),
      WriteApe(other.WriteApe),
      WriteWma(other.WriteWma) {}

ANY_Tags& ANY_Tags::operator=(const ANY_Tags& other) {
  if (this != &other) {
    ANY_Tags copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ANY_Tags& ANY_Tags::operator=(ANY_Tags&& other) noexcept {
  if (this != &other) {
    Track = SafeNumber(other.Track);
    Title = std::move(other.Title);
    Artist = std::move(other.Artist);
    Album = std::move(other.Album);
    Genre = std::move(other.Genre);
    Year = SafeNumber(other.Year);
    Comment = std::move(other.Comment);
    Encoder = std::move(other.Encoder);
    Unicode = other.Unicode;
    WriteID3v1 = other.WriteID3v1;
    WriteID3v2 = other.WriteID3v2;
    WriteFlac = other.WriteFlac;
    WriteApe = other.WriteApe;
    WriteWma = other.WriteWma;
  }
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
