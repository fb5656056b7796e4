/*
 * Reads an ID3v2 tag into a list of frame objects, builds such a list from the neutral record, and
 * renders the list as a v2.3 tag. ReadAttempt validates the header through TotalSize, clears the
 * object and lets ReadFrames fill Frames; ToAny, PrintInfo and PrepareData then work from that
 * list. The rendering is a copy of the frames, so adding a frame or changing an encoding frees it.
 * Tags of other accepted versions yield their extent and version but no frames.
 */
#include "baselib/tags/ID3v2_Tags.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/COMM_Frame.h"
#include "baselib/tags/LINK_Frame.h"
#include "baselib/tags/NULL_Frame.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/tags/TEXT_Frame.h"
#include "baselib/tags/TXXX_Frame.h"
#include "baselib/tags/TagError.h"
#include "baselib/tags/WXXX_Frame.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"
#include "platform/Numbers.h"

namespace {

// Only the step in which zeros are appended; the amount of padding comes from PaddingUnit.
constexpr int32_t PaddingBlock = 512;

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameID(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

uint32_t BigEndian32(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// The number at the start of a frame's text ("3/12" gives 3); -1 unless above 0.
int32_t LeadingNumber(const Base_Frame* frame) {
  // A cast of null gives null, so a missing frame and a frame of another class both end as -1.
  const auto* text = dynamic_cast<const TEXT_Frame*>(frame);
  if (text == nullptr || !text->GetText()) return -1;
  const int64_t n = ReadLeadingInt(*text->GetText());
  // Compared as 64 bits before narrowing, so a huge number becomes -1 instead of wrapping.
  return n > 0 && n <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(n) : -1;
}

std::u16string FrameText(const Base_Frame* frame) {
  const auto* text = dynamic_cast<const TEXT_Frame*>(frame);
  return text != nullptr && text->GetText() ? *text->GetText() : std::u16string();
}

// "(17)Rock & Roll" names its genre after the number; any other text is the genre.
std::u16string GenreFromText(const std::u16string& text) {
  // The shortest text with both a number and a name has four characters, as in "(1)X".
  if (text.size() < 4 || text[0] != u'(') return text;
  size_t i = 1;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
  // "(Live)" has no digits and "(17)" has no name after it, so both are returned unchanged. For
  // "(17)Rock" i stops at 3 and the name starts at 4.
  if (i == 1 || i >= text.size() || text[i] != u')' || i + 1 >= text.size()) return text;
  return text.substr(i + 1);
}

}  // namespace

// Stores seven bits per byte, highest first: 257 is 2 * 128 + 1 and becomes 00 00 02 01. Bits
// above the 28th are dropped, so the caller must check the range first, as PrepareData does with
// MaxSynchsafe.
void ID3v2_Tags::ToSynchsafe(uint32_t value, uint8_t out[4]) {
  out[0] = static_cast<uint8_t>((value >> 21) & 0x7F);
  out[1] = static_cast<uint8_t>((value >> 14) & 0x7F);
  out[2] = static_cast<uint8_t>((value >> 7) & 0x7F);
  out[3] = static_cast<uint8_t>(value & 0x7F);
}

uint32_t ID3v2_Tags::FromSynchsafe(const uint8_t in[4]) {
  return (uint32_t{in[0] & 0x7Fu} << 21) | (uint32_t{in[1] & 0x7Fu} << 14) | (uint32_t{in[2] & 0x7Fu} << 7) |
         (in[3] & 0x7Fu);
}

// Tells a frame header from zero padding; it does not check that the bytes are letters or digits.
bool ID3v2_Tags::IsFrameID(const uint8_t id[4]) {
  return id[0] != 0 && id[1] != 0 && id[2] != 0 && id[3] != 0;
}

void ID3v2_Tags::Clear() {
  FreeData();
  Frames.clear();
  // Resets the state of the last read as well, so callers must set PaddingUnit, ReadVersion and
  // FramesRead after Clear, not before.
  PaddingUnit = DefaultPaddingUnit;
  Experimental = 0;
  Unicode = 1;
  ReadVersion.reset();
  FramesRead = true;
}

bool ID3v2_Tags::IsEmpty() const {
  for (const auto& frame : Frames) {
    if (!frame->IsEmpty()) return false;
  }
  return true;
}

// Picks the frame class by ID and returns null for an ID that has none, which ReadFrames then
// stores as a NULL_Frame. A frame constructor may throw; the exception passes through to the
// caller.
std::unique_ptr<Base_Frame> ID3v2_Tags::CreateFrame(std::string_view id, size_t bodySize, const uint8_t* body,
                                                    FrameFlags flags) const {
  if (id.empty()) return nullptr;
  if (id[0] == 'T' || SameID(id, "IPLS")) {
    // Tested before the general case, since TXXX also starts with T but carries a description.
    if (SameID(id, "TXXX")) return std::make_unique<TXXX_Frame>(id, bodySize, body, flags);
    return std::make_unique<TEXT_Frame>(id, bodySize, body, flags);
  }
  if (id[0] == 'W') {
    if (SameID(id, "WXXX")) return std::make_unique<WXXX_Frame>(id, bodySize, body, flags);
    return std::make_unique<LINK_Frame>(id, bodySize, body, flags);
  }
  if (SameID(id, "USLT") || SameID(id, "COMM") || SameID(id, "USER")) {
    return std::make_unique<COMM_Frame>(id, bodySize, body, flags);
  }
  return nullptr;
}

void ID3v2_Tags::AddFrame(std::unique_ptr<Base_Frame> frame) {
  if (!frame) return;
  Frames.push_back(std::move(frame));
  // The old rendering lacks the new frame, so it is dropped and made again on the next write.
  FreeData();
}

void ID3v2_Tags::AddTextFrame(std::string_view id, std::u16string_view text,
                              const std::optional<std::u16string_view>& description) {
  // The presence of a description decides, not its length: an empty one still makes a TXXX_Frame.
  if (description) {
    AddFrame(std::make_unique<TXXX_Frame>(id, text, description, Unicode != 0));
  } else {
    AddFrame(std::make_unique<TEXT_Frame>(id, text, Unicode != 0));
  }
}

void ID3v2_Tags::AddComment(std::string_view id, std::u16string_view text,
                            const std::optional<std::u16string_view>& description,
                            const std::optional<std::u16string_view>& language) {
  // Comments are created as Unicode whatever the tag's setting; a later SetUnicode can switch
  // them.
  AddFrame(std::make_unique<COMM_Frame>(id, text, description, language, true));
}

// With several frames of the same ID the first in tag order wins. The list keeps ownership, so the
// pointer dies with the frame.
const Base_Frame* ID3v2_Tags::FindFrame(std::string_view id) const {
  for (const auto& frame : Frames) {
    if (SameID(frame->GetFrameID(), id)) return frame.get();
  }
  return nullptr;
}

const Base_Frame* ID3v2_Tags::GetFrame(int32_t index) const {
  if (index < 0 || index >= FrameCount()) return nullptr;
  return Frames[static_cast<size_t>(index)].get();
}

void ID3v2_Tags::SetUnicode(bool unicode) {
  const uint8_t choice = unicode ? 1 : 0;
  // Frames are not looked at when the setting stays the same, even if one of them uses the other
  // encoding.
  if (choice == Unicode) return;
  bool changed = false;
  for (const auto& frame : Frames) {
    if (auto* text = dynamic_cast<BaseText_Frame*>(frame.get()); text && text->GetUnicode() != unicode) {
      text->SetUnicode(unicode);
      changed = true;
    }
  }
  // Renderings are kept when no text frame had to change.
  if (changed) FreeData();
  Unicode = choice;
}

// Returns the length of the whole tag, or 0 when the header is not acceptable. The stored size
// leaves out the header and the footer: size bytes 00 00 02 01 mean 257, so the tag takes 267
// bytes, or 277 with a v2.4 footer.
int64_t ID3v2_Tags::TotalSize(const uint8_t header[HeaderSize], int64_t available) {
  if (std::memcmp(header, "ID3", 3) != 0) return 0;
  const uint8_t major = header[3], revision = header[4], flags = header[5];
  // Frames are read from 2.3.0 only; older and 2.4 tags give their extent and nothing
  // else, since their frames follow other rules.
  const bool framesReadable = major == 3 && revision == 0;
  // Lets through 2.3.0, every 2.4 revision and versions below 2.3; a 2.3 tag with another revision
  // or a major version from 5 up is refused.
  if (!framesReadable && major != 4 && major >= 3) return 0;
  for (int i = 6; i < HeaderSize; ++i) {
    if (header[i] & 0x80) return 0;  // not a synchsafe size
  }
  const uint32_t size = FromSynchsafe(header + 6);
  const int64_t footer = (major == 4 && (flags & FooterFlag)) ? HeaderSize : 0;
  const int64_t total = HeaderSize + int64_t{size} + footer;
  // A tag that would run past the end of the file counts as no tag.
  return available < total ? 0 : total;
}

// Finds the extent of a tag without reading its frames or changing the contents. On failure range
// is left as it was; the reader is moved either way.
bool ID3v2_Tags::ReadExtent(CBinFileReader& file, int64_t start, TagRange& range) {
  uint8_t header[HeaderSize];
  if (start < 0 || !file.Seek(start, 0) || file.Read(header, HeaderSize) != HeaderSize) return false;
  const int64_t total = TotalSize(header, file.Size - start);
  if (total == 0) return false;
  range.Start = start;
  range.End = start + total - 1;
  range.Size = total;
  return true;
}

bool ID3v2_Tags::ReadAttempt(CBinFileReader& file, TagRange& range) {
  const int64_t start = file.Tell();
  uint8_t header[HeaderSize];
  if (file.Read(header, HeaderSize) != HeaderSize) return false;
  const int64_t total = TotalSize(header, file.Size - start);
  if (total == 0) return false;
  const uint8_t major = header[3], revision = header[4], flags = header[5];
  const bool framesReadable = major == 3 && revision == 0;
  const uint32_t size = FromSynchsafe(header + 6);

  // Signed and 64 bits wide, so the subtractions and comparisons below cannot wrap.
  int64_t left = size;
  if (framesReadable) {
    if (flags & UnsynchronisationFlag) {
      // The exception ends the whole search: Base_Tags::Read clears the object and passes it on.
      throw TagError("[ID3v2_Tags::Read] Unsynchronisation scheme in not supported by ID3v2_Tags class!");
    }
    if (flags & ExtendedHeaderFlag) {
      uint8_t bytes[4];
      if (file.Read(bytes, 4) != 4) return false;
      // This size is a plain big-endian number, not a synchsafe one, and does not count its own
      // four bytes. A value of 6 therefore takes 10 bytes off left.
      const uint32_t extended = BigEndian32(bytes);
      if (extended < 1 || extended > 10 || 4 + int64_t{extended} > left) return false;
      if (!file.Seek(extended, 1)) return false;
      left -= 4 + int64_t{extended};
    }
  }

  // Done once the header has passed every check and before ReadFrames, which appends to Frames.
  Clear();
  Experimental = (flags & ExperimentalFlag) ? 1 : 0;
  ReadVersion = {major, revision};
  FramesRead = framesReadable;
  if (framesReadable) ReadFrames(file, left);
  // Makes the next rendering fill the same space. A tag read as 2048 bytes with 1000 bytes of
  // frames left is padded back to 2048, so data after it need not move.
  PaddingUnit = static_cast<int32_t>(total);
  range.Start = start;
  range.End = start + total - 1;
  range.Size = total;
  return true;
}

// Reads frames until the tag's bytes run out or something does not fit. It reports no error:
// frames read before that point stay in the list, and ReadAttempt still succeeds.
void ID3v2_Tags::ReadFrames(CBinFileReader& file, int64_t left) {
  std::vector<uint8_t> body;  // one work buffer for every frame, grown as needed
  // A frame needs its header and at least one body byte, so a rest of exactly one header is not
  // read.
  while (left > HeaderSize) {
    uint8_t header[Base_Frame::HeaderSize];
    if (file.Read(header, Base_Frame::HeaderSize) != Base_Frame::HeaderSize) return;
    left -= Base_Frame::HeaderSize;
    const uint32_t bodySize = BigEndian32(header + 4);
    // Padding is walked over one header length at a time rather than ending the loop.
    if (!IsFrameID(header) || bodySize < 1) continue;  // padding, or a header without body
    // Checked before the buffer grows, so a false size cannot ask for more memory than the tag has
    // bytes. It also keeps the size within the range of int for the read below.
    if (bodySize > left) return;
    if (body.size() < bodySize) {
      try {
        // Frees the old buffer before the larger one is allocated, so the two never exist
        // together; the old bytes are not needed.
        body = std::vector<uint8_t>();
        body.resize(bodySize);
      } catch (const std::bad_alloc&) {
        throw TagError("[ID3v2_Tags::Read] Insufficient memory for a frame of ID3v2_Tags class!");
      }
    }
    if (file.Read(body.data(), static_cast<int>(bodySize)) != static_cast<int>(bodySize)) return;
    left -= bodySize;

    // The ID and the body point into memory that the next pass overwrites, so a frame must copy
    // what it keeps. The body buffer may be longer than this frame, which is why bodySize is
    // passed along.
    const std::string_view id(reinterpret_cast<const char*>(header), 4);
    const FrameFlags flags{header[8], header[9]};
    std::unique_ptr<Base_Frame> frame;
    try {
      frame = CreateFrame(id, bodySize, body.data(), flags);
    } catch (...) {
      // A frame its own class cannot decode gets a second chance as a NULL_Frame below.
      frame.reset();
    }
    if (!frame) {
      try {
        frame = std::make_unique<NULL_Frame>(id, bodySize, body.data(), flags);
      } catch (...) {
        continue;  // compressed or encrypted: dropped
      }
    }
    AddFrame(std::move(frame));
  }
}

void ID3v2_Tags::PrepareData() {
  FreeData();
  // Frame renderings are needed only until they are copied into the tag's buffer, so the early
  // exits release them too.
  auto dropFrameRenderings = [this] {
    for (const auto& frame : Frames) frame->FreeData();
  };
  int64_t framesSize = 0;
  for (const auto& frame : Frames) {
    frame->PrepareData();
    if (frame->GetData() == nullptr) {  // a frame that could not be rendered
      dropFrameRenderings();
      return;
    }
    framesSize += frame->GetDataLength();
  }
  // Fills header, frames and padding up to a multiple of PaddingUnit. With a unit of 2048 and 1000
  // bytes of frames, 1010 are in use and 1038 are added. The result is never 0 for a positive
  // unit: an exact fit gets one more full unit.
  const int64_t padding = PaddingUnit > 0 ? PaddingUnit - (framesSize + HeaderSize) % PaddingUnit : 0;
  const int64_t size = framesSize + padding;
  if (size > MaxSynchsafe) {
    // The size field cannot say it: render nothing, so no writer writes a broken tag.
    dropFrameRenderings();
    return;
  }

  ReserveData(HeaderSize + size);
  uint8_t header[HeaderSize] = {'I', 'D', '3', static_cast<uint8_t>(GetMajorVersion()),
                                static_cast<uint8_t>(GetRevision()), static_cast<uint8_t>(Experimental ? ExperimentalFlag : 0)};
  // The size field counts frames and padding but not the header, as TotalSize expects.
  ToSynchsafe(static_cast<uint32_t>(size), header + 6);
  AppendData(header, HeaderSize);
  for (const auto& frame : Frames) {
    AppendData(frame->GetData(), frame->GetDataLength());
    frame->FreeData();  // the tag's buffer holds it now
  }
  static const uint8_t zeros[PaddingBlock] = {};
  // A padding of 1038 bytes is appended as 512, 512 and 14.
  for (int64_t rest = padding; rest > 0; rest -= PaddingBlock) {
    AppendData(zeros, static_cast<int32_t>(std::min<int64_t>(rest, PaddingBlock)));
  }
  Prepared = 1;
}

void ID3v2_Tags::FromAny(const ANY_Tags* tags) {
  if (tags == nullptr) return;
  Clear();
  // Numbers from 0 up are stored, track 5 as "05". A stored 0 comes back from ToAny as -1, since
  // LeadingNumber accepts only values above 0.
  if (tags->Track >= 0) AddTextFrame("TRCK", Format(u"%02d", tags->Track));
  if (tags->Year >= 0) AddTextFrame("TYER", Format(u"%d", tags->Year));
  if (!tags->Title.empty()) AddTextFrame("TIT2", tags->Title);
  if (!tags->Artist.empty()) AddTextFrame("TPE1", tags->Artist);
  if (!tags->Album.empty()) AddTextFrame("TALB", tags->Album);
  if (!tags->Genre.empty()) AddTextFrame("TCON", tags->Genre);
  // No language is given, so the frame is rendered with "ENG".
  if (!tags->Comment.empty()) AddComment("COMM", tags->Comment, std::nullopt, std::nullopt);
  // Must come after the frames are added. Clear has set Unicode to 1, so they are all Unicode by
  // now, and this call switches them together when the record asks for code page text.
  SetUnicode(tags->Unicode != 0);
}

ANY_Tags ID3v2_Tags::ToAny() const {
  ANY_Tags tags;
  tags.Track = LeadingNumber(FindFrame("TRCK"));
  tags.Year = LeadingNumber(FindFrame("TYER"));
  ANY_Tags::SetText(tags.Title, FrameText(FindFrame("TIT2")));
  ANY_Tags::SetText(tags.Artist, FrameText(FindFrame("TPE1")));
  ANY_Tags::SetText(tags.Album, FrameText(FindFrame("TALB")));
  ANY_Tags::SetText(tags.Genre, GenreFromText(FrameText(FindFrame("TCON"))));
  // A COMM frame stored as a NULL_Frame fails the cast, and the comment then keeps its default.
  if (const auto* comment = dynamic_cast<const COMM_Frame*>(FindFrame("COMM")); comment && comment->GetText()) {
    ANY_Tags::SetText(tags.Comment, *comment->GetText());
  }
  return tags;
}

void ID3v2_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"ID3v2 TAG INFORMATIONS");
  // The version of the tag as found in the file, or the one this class writes.
  const int major = ReadVersion ? ReadVersion->first : GetMajorVersion();
  const int revision = ReadVersion ? ReadVersion->second : GetRevision();
  out->AddFormat(u"[*] %s v2.%d.%d", ReportRows::MainLabel(u"ID3v2 version"), major, revision);
  ReportRows::Flag(out, u"Experimental indicator", Experimental != 0);
  // Explains an empty frame list for a tag whose version is recognised but whose frames are not
  // read.
  if (!FramesRead) ReportRows::Flag(out, u"Frames of this version read", false);
  ReportRows::Number(out, u"Number of frames", FrameCount());
  ReportRows::Heading(out, u"Frames definition");
  for (const auto& frame : Frames) frame->PrintInfo(out);
}
