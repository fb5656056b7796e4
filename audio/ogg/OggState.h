#pragma once
// The libogg and libvorbis states behind the Ogg reader; only the Ogg .cpp files include
// this header, so the libraries' headers stay out of the rest of the program.
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "audio/ogg/OggPacket.h"

struct OggReadState {
  ogg_sync_state Sync{};
  ogg_stream_state Stream{};
  bool StreamReady = false;  // the stream has taken the serial number of the first page
  ogg_page Page{};
  bool HasPage = false;
  // The number of the page read last, of any stream; kept apart from Page, whose bytes
  // move when the page layer takes in more.
  int64_t PageNo = -1;
  vorbis_info Info{};
  vorbis_comment Comment{};
};

// A libogg packet over a packet's bytes; libogg and libvorbis only read them.
inline ogg_packet ToOggPacket(const OggPacket& p) {
  ogg_packet op{};
  op.packet = const_cast<unsigned char*>(p.Data);
  op.bytes = p.Bytes;
  op.b_o_s = p.BeginOfStream ? 1 : 0;
  op.e_o_s = p.EndOfStream ? 1 : 0;
  op.granulepos = p.GranulePos;
  op.packetno = p.PacketNo;
  return op;
}
