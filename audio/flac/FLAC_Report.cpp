/*
 * Writes the text report of a reader that has already been opened and scanned; it measures nothing
 * itself. Print fixes the order: listed errors, file summary, tags, metadata blocks, first frame.
 * The block sections go through Kind, which runs one section function over a list and sets the
 * blank lines, and each of them ends with CommonRows for the block's place, length and type. Rows
 * are added to the caller's TextLine as they are made, so the order of calls is the order of the
 * text.
 */
#include "audio/flac/FLAC_Report.h"

#include <string>
#include <string_view>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Report.h"
#include "audio/flac/FLAC_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {

using Report = Audio_Report;

// The program's own APPLICATION id, "Ruzo".
constexpr uint32_t OwnApplicationId = 0x52757A6F;

// A text field of the file as narrow text: up to its first zero byte, never past its length.
template <class Bytes>
std::string FieldText(const Bytes& bytes, size_t length) {
  // Text shorter than its field is cut at the padding: the bytes 'A', 'B', 0, 'C' with a length of
  // 4 give "AB". The length is tested before the byte, so a field without a zero is not overrun.
  std::string text;
  for (size_t i = 0; i < length && bytes[i] != 0; ++i) text.push_back(static_cast<char>(bytes[i]));
  return text;
}

// The two negative widths match the indent of the rows that use these labels, three blanks for a
// track's rows and six for an index offset, so the nested rows can line up with the others.
std::u16string SubLabel(std::u16string_view label) { return PadWithDots(label, -3); }
std::u16string IndexLabel(std::u16string_view label) { return PadWithDots(label, -6); }

// The names stand in the order of the format's type numbers, 0 to 5, so the type is the index. The
// range test guards the array: type 6 gets the fallback text.
const char16_t* BlockTypeName(int type) {
  static constexpr const char16_t* Names[] = {u"METADATA_STREAMINFO", u"METADATA_PADDING",  u"METADATA_APPLICATION",
                                              u"METADATA_SEEKTABLE",  u"METADATA_COMMENT", u"METADATA_CUESHEET"};
  return type >= 0 && type <= 5 ? Names[type] : u"(reserved or invalid)";
}

const char16_t* ChannelTypeName(int type) {
  static constexpr const char16_t* Names[] = {u"(error)", u"Independent channel(s)", u"Left channel + side difference",
                                              u"Right channel + side difference",
                                              u"Middle channel + side difference"};
  // Entry 0 doubles as the answer for numbers outside the table, so 0 and 7 both print "(error)".
  return type >= 0 && type <= 4 ? Names[type] : Names[0];
}

// The closing rows shared by the block sections. They need only the header, so a padding block, of
// which nothing else is kept, can be printed by the same means.
void CommonRows(TextLine& out, const FLAC_BlockHeader& header) {
  Report::Row(&out, u"[*] %s at byte %d", u"Block file position", header.Position);
  Report::Row(&out, u"[*] %s %d byte(s)", u"Block length", header.Length());
  Report::Row(&out, u"[*] %s %s (0x%02X)", u"Block type", BlockTypeName(header.BlockType()), header.BlockType());
  Report::Row(&out, u"[*] %s %s", u"Is the last block?", BoolToText(header.IsLast()));
}

void StreamInfoSection(TextLine& out, const FLAC_StreamInfo& info) {
  Report::Section(&out, u"METADATA BLOCK \"STREAMINFO\"");
  Report::Row(&out, u"[*] %s %d sample(s)", u"Min block size", info.MinBlockSize());
  Report::Row(&out, u"[*] %s %d sample(s)", u"Max block size", info.MaxBlockSize());
  Report::Row(&out, u"[*] %s %d byte(s)", u"Min frame size", info.MinFrameSize());
  Report::Row(&out, u"[*] %s %d byte(s)", u"Max frame size", info.MaxFrameSize());
  Report::Row(&out, u"[*] %s %d Hz", u"Sample rate", info.SampleRate());
  Report::Row(&out, u"[*] %s %d", u"Number of channel", info.Channels());
  Report::Row(&out, u"[*] %s %d bit", u"Bit per sample", info.BitsPerSample());
  // Printed as the block states it; a total of 0 means the length is unknown, and the sample count
  // in the file summary may then differ because it came from the frames.
  Report::Row(&out, u"[*] %s %d sample(s)", u"Total samples", info.TotalSamples());
  uint8_t digest[16];
  info.Md5(digest);
  Report::Row(&out, u"[*] %s %s", u"MD5 signature", DigestToText(digest, true));
  CommonRows(out, info.Header);
}

void PaddingSection(TextLine& out, const FLAC_BlockHeader& header) {
  Report::Section(&out, u"METADATA BLOCK \"PADDING\"");
  // The length is widened before it is multiplied, so the bit count cannot wrap at 32 bits: 8192
  // bytes print as 65536 bits.
  Report::Row(&out, u"[*] %s %d bit (%d bytes)", u"Bits padded ('0')", uint64_t{header.Length()} * 8, header.Length());
  CommonRows(out, header);
}

void ApplicationSection(TextLine& out, const FLAC_Application& app) {
  Report::Section(&out, u"METADATA BLOCK \"APPLICATION\"");
  // Splits the id back into its bytes, highest first, which is the order they have in the file:
  // 0x52757A6F gives 'R', 'u', 'z', 'o'.
  uint8_t id[4] = {static_cast<uint8_t>(app.Id >> 24), static_cast<uint8_t>(app.Id >> 16),
                   static_cast<uint8_t>(app.Id >> 8), static_cast<uint8_t>(app.Id)};
  // The number is printed beside the text because an id with a zero byte is cut short as text.
  Report::Row(&out, u"[*] %s 0x%08X [%hs]", u"ID", app.Id, FieldText(id, 4));
  Report::Row(&out, u"[*] %s %d byte(s)", u"Data length", app.DataLength);
  // The content is shown as text just for the program's own id, whose data is taken to be text;
  // other data is named but not printed, as its form is unknown here.
  if (app.Id == OwnApplicationId && !app.Data.empty()) {
    Report::Row(&out, u"[>] %s \"%hs\"", u"Korvalin Data", FieldText(app.Data, app.Data.size()));
  } else {
    Report::Row(&out, u"[>] %s (raw data block)", u"Data");
  }
  CommonRows(out, app.Header);
}

void SeekTableSection(TextLine& out, const FLAC_SeekTable& table) {
  Report::Section(&out, u"METADATA BLOCK \"SEEKTABLE\"");
  Report::Row(&out, u"[*] %s %d point(s)", u"Number of seek point", table.PointCount);
  Report::Row(&out, u"[>] %s ", u"Seek points table");
  // Thirty blanks move the table to the right; the borders, the heading and the point rows share
  // them, so a change here shifts the table as a whole.
  const std::u16string blanks(30, u' ');
  constexpr std::u16string_view Border = u"    %s +-------+-----------------+------------------+------------------+";
  out.AddFormat(Border, blanks);
  out.AddFormat(u"    %s | Index | First sample no | Samples in frame | Cur frame offset |", blanks);
  out.AddFormat(Border, blanks);
  for (uint32_t i = 0; i < table.PointCount; ++i) {
    const FLAC_SeekTable::Point point = table.GetPoint(i);
    // The index column counts from 1, while GetPoint counts from 0. A table without points still
    // prints its borders and heading.
    out.AddFormat(u"    %s | %5d | %15d | %16d | %16d |", blanks, i + 1, point.SampleNumber, point.Samples,
                  point.Offset);
  }
  out.AddFormat(Border, blanks);
  CommonRows(out, table.Header);
}

void CueSheetSection(TextLine& out, const FLAC_CueSheet& sheet) {
  Report::Section(&out, u"METADATA BLOCK \"CUESHEET\"");
  Report::Row(&out, u"[*] %s \"%128hs\"", u"Catalog number", FieldText(sheet.Catalog, sheet.Catalog.size()));
  Report::Row(&out, u"[*] %s %ld", u"Lead-in samples", sheet.LeadIn);
  Report::Row(&out, u"[*] %s %s", u"Is a Compact Disc", BoolToText(sheet.IsCompactDisc()));
  Report::Row(&out, u"[*] %s %d", u"Number of tracks", sheet.Tracks.size());
  for (const FLAC_CueTrack& track : sheet.Tracks) {
    // On a Compact Disc sheet, number 170 marks the lead-out, the end of the disc, and not a
    // playable track. On other sheets 170 is printed like any other number.
    if (sheet.IsCompactDisc() && track.Number == 170) {
      Report::Row(&out, u"[*] %s Lead-out", u"Track");
    } else {
      Report::Row(&out, u"[*] %s %02d", u"Track", track.Number);
    }
    // The rows below a track are added directly, with their own indent and a label padded to suit
    // it.
    out.AddFormat(u"   [>] %s \"%12hs\"", SubLabel(u"ISRC"), FieldText(track.Isrc, track.Isrc.size()));
    out.AddFormat(u"   [>] %s %ld", SubLabel(u"Offset"), track.Offset);
    out.AddFormat(u"   [>] %s %s", SubLabel(u"Is audio track"), BoolToText(track.IsAudio()));
    out.AddFormat(u"   [>] %s %s", SubLabel(u"Pre-emphasis"), BoolToText(track.HasPreEmphasis()));
    out.AddFormat(u"   [>] %s %d", SubLabel(u"Number of indexes"), track.Indexes.size());
    // A track without indexes, as a lead-out normally is, adds no rows here; its count of 0 is
    // already printed above.
    for (const FLAC_CueIndex& index : track.Indexes) {
      out.AddFormat(u"   [>] %s %02d", SubLabel(u"Index"), index.Number);
      out.AddFormat(u"      [|] %s %ld", IndexLabel(u"Offset"), index.Offset);
    }
  }
  CommonRows(out, sheet.Header);
}

// Each block of a kind, in file order, with one empty line after each and one more
// after a kind with several blocks.
template <class List, class Print>
void Kind(TextLine& out, const List& blocks, Print print) {
  for (const auto& block : blocks) {
    print(out, block);
    out.Add(std::u16string());
  }
  // A kind with no blocks prints nothing at all, not even an empty line; two blocks end with two
  // empty lines, one from the loop and this one.
  if (blocks.size() > 1) out.Add(std::u16string());
}

}  // namespace

void FLAC_Report::Print(const FLAC_Reader& reader, TextLine& out, bool checkErrors) {
  // The error list is left out when the caller did not ask for checks, even if a quick scan had to
  // walk the frames and met errors; the count still appears in the file summary.
  if (checkErrors && reader.ErrorCount() > 0) PrintErrors(reader, out);
  PrintFile(reader, out);
  PrintTags(reader, out);
  PrintBlocks(reader, out);
  out.Add(std::u16string());
  PrintFirstFrame(reader, out);
}

void FLAC_Report::PrintErrors(const FLAC_Reader& reader, TextLine& out) {
  // The list stops at the reader's MaxListedErrors while its count runs on, so fewer lines may
  // stand here than the number of bad frames given in the summary.
  for (const FLAC_FrameError& error : reader.Errors) {
    out.AddFormat(u"Frame %d found at %d byte(s) of distance from predicted position. Its audio data has [%s].",
                  error.FrameNumber, error.Distance, FrameStatusText(error.Status));
  }
  out.Add(std::u16string());
  out.Add(std::u16string());
}

void FLAC_Report::PrintFile(const FLAC_Reader& reader, TextLine& out) {
  Report::Section(&out, u"FLAC FILE INFORMATIONS");
  // Without an input the size is printed as 0, so the report does not depend on the file still
  // being open.
  Report::Row(&out, u"[*] %s %d byte(s)", u"Total file size", reader.Input() ? reader.Input()->Size : 0);
  Report::Row(&out, u"[*] %s %s", u"Variable Block Size", BoolToText(reader.ReportedVariable));
  Report::DurationRow(&out, reader.Duration);
  Report::Row(&out, u"[*] %s %d frame(s)", u"Number of frames", reader.FrameCount);
  Report::Row(&out, u"[*] %s %Ld sample(s)", u"Number of samples", reader.SampleCount);
  Report::Row(&out, u"[*] %s %d frame(s)", u"Number of bad frames", reader.ErrorCount());
  Report::Row(&out, u"[*] %s %s", u"Has ID3v2 tags", BoolToText(reader.HasID3v2));
  Report::Row(&out, u"[*] %s %s", u"Has Vorbis comment", BoolToText(reader.HasVorbisComment));
  Report::EndSection(&out);
}

void FLAC_Report::PrintTags(const FLAC_Reader& reader, TextLine& out) {
  if (reader.HasID3v2) {
    // The reason for an unread tag is passed along with the tag, since a tag can be present and
    // have no fields to show.
    PrintID3v2Rows(&out, reader.ID3v2Tags, reader.ID3v2Unread);
    LogTagPosition(&out, &reader.ID3v2Range);
    PrintFurtherID3v2Rows(&out, reader.ID3v2Further);
    Report::EndSection(&out);
  }
  if (reader.HasVorbisComment) {
    reader.VorbisTags.PrintInfo(&out);
    LogTagPosition(&out, &reader.VorbisRange);
    Report::EndSection(&out);
  }
}

// Walks the lists of blocks found in the file, so a STREAMINFO made up from the first frame is not
// printed as if it were a block. Comment blocks have no section here; the Vorbis comment is
// printed with the tags.
void FLAC_Report::PrintBlocks(const FLAC_Reader& reader, TextLine& out) {
  const FLAC_Metadata& m = reader.Metadata;
  Kind(out, m.StreamInfos, StreamInfoSection);
  Kind(out, m.Paddings, PaddingSection);
  Kind(out, m.Applications, ApplicationSection);
  Kind(out, m.SeekTables, SeekTableSection);
  Kind(out, m.CueSheets, CueSheetSection);
}

void FLAC_Report::PrintFirstFrame(const FLAC_Reader& reader, TextLine& out) {
  const FLAC_FrameHeader& h = reader.FirstFrame;
  Report::Section(&out, u"FRAME HEADER INFORMATIONS");
  Report::Row(&out, u"[*] %s at byte %d", u"File position", h.Position);
  // A header carries either a frame number or a sample number, with -1 for the one it lacks. The
  // frame number is tried first, and if both are -1 the row is omitted.
  if (h.FrameNumber != -1) {
    Report::Row(&out, u"[*] %s %d", u"Frame position", h.FrameNumber);
  } else if (h.SampleNumber != -1) {
    Report::Row(&out, u"[*] %s %Ld", u"Sample position", h.SampleNumber);
  }
  Report::Row(&out, u"[*] %s %d", u"Number of channel", h.Channels);
  Report::Row(&out, u"[*] %s %s", u"Channel type", ChannelTypeName(h.ChannelType));
  Report::Row(&out, u"[*] %s %d", u"Number of samples", h.BlockSize);
  Report::Row(&out, u"[*] %s %d Hz", u"Sample rate", h.SampleRate);
  Report::Row(&out, u"[*] %s %d bit", u"Bit per sample", h.BitsPerSample);
  Report::Row(&out, u"[*] %s 0x%02X", u"CRC8 value", h.Crc8);
  Report::EndSection(&out);
}
