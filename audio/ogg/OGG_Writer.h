#pragma once
// The Ogg Vorbis output side: every track is a new logical stream of its own, with a serial
// number drawn for it, the source's identification header alone on the first page, a
// comment header made from the track's tags and the source's setup header on the next
// pages, then the audio packets, renumbered and with granule positions counted from the
// track's first packet.
//
// The writer holds back the last packet given to it, so that FinishStream can mark it as
// the end of the stream: every logical stream has exactly one end-of-stream page, its last.
// The pages are built as libogg builds them (see OggPageAssembler).
// A track that runs on into the next FILE (or across the links of a chained source) is a
// chained stream: one logical stream per FILE or link.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_Writer.h"
#include "audio/ogg/OGG_Reader.h"
#include "audio/ogg/OggPacket.h"
#include "audio/ogg/OggPageAssembler.h"

class OGG_Writer : public virtual Audio_Writer, public virtual OGG_Reader {
public:
  OGG_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~OGG_Writer() override;

  // Opens the output at path and writes the three header packets; false (nothing left
  // open in the stream) when the source's headers are not kept or a write fails.
  bool StartStream(const std::u16string& path, const ANY_Tags& tags);
  // Adds one audio packet of the source: it gets the next packet number and the granule
  // position of the samples written so far. The packet before it goes into the stream now.
  // endTrim: samples the source cuts from the end of this packet (its last packet's
  // granule position says so); kept when the packet ends the output. False when a page
  // could not be written.
  bool AddAudioPacket(const OggPacket& packet, int64_t endTrim);
  // Writes the packet held back with the end-of-stream mark and every page still due; the
  // stream is then closed (the output file stays open). False when a page failed.
  bool FinishStream();
  // Ends the stream (as FinishStream) and begins a new logical stream after it in the same
  // output, with the headers of the source now open and the same tags: a chained stream,
  // whose links decoders play one after the other without a gap, each trimmed as its own
  // granule positions say. Nothing when the stream holds no audio packet yet. False when a
  // page failed or the headers are not kept.
  bool ChainStream(const ANY_Tags& tags);
  // Drops the stream without writing what it holds.
  void DropStream();

  // The comment header packet for the tags: type 3 and "vorbis", the comment block, 0xFF.
  static std::vector<uint8_t> CommentHeader(const ANY_Tags& tags);

  int64_t PacketCounter = -1;   // number of the last packet put into the output stream
  uint32_t OutputSerial = 0;

protected:
  // Puts a packet (or none) into the stream with the next number and writes the pages that
  // are due, or all of them with flush.
  bool WritePacket(const OggPacket* packet, bool flush);
  bool WritePage(const OggPageView& page);
  // Writes every page that is due, or all of them with flush.
  bool WritePages(bool flush);

private:
  // Starts a logical stream with that serial number and writes its three headers.
  bool BeginLink(const ANY_Tags& tags, uint32_t serial);
  static uint32_t DrawSerial(uint32_t avoid, uint32_t alsoAvoid);

  OggPageAssembler Pages;       // the output stream's pages
  bool StreamReady = false;     // a logical stream is begun and not yet ended
  // The last packet given waits in Pages, staged and not yet committed.
  bool HasHeld = false;
  int64_t HeldGranule = 0;      // its granule position
  int64_t HeldTrim = 0;         // samples its end is cut by, when it is the last
  int64_t WrittenSamples = 0;   // granule of the packets given so far
  int PreviousOutputBlock = 0;  // block size of the last audio packet given
  bool Failed = false;          // a page of this stream could not be written
};
