#pragma once
// An Ogg packet as the reader hands it out, and an owned copy of one (the header packets
// that every output repeats, a link's last packet kept while the next link's headers are read).
#include <cstdint>
#include <vector>

// The bytes belong to the reader and stay valid until it reads the next packet.
struct OggPacket {
  const uint8_t* Data = nullptr;
  long Bytes = 0;
  bool BeginOfStream = false;
  bool EndOfStream = false;
  int64_t GranulePos = -1;
  int64_t PacketNo = -1;
};

struct OggPacketCopy {
  std::vector<uint8_t> Bytes;
  bool BeginOfStream = false;
  bool EndOfStream = false;
  int64_t GranulePos = -1;
  int64_t PacketNo = -1;

  static OggPacketCopy Of(const OggPacket& packet) {
    OggPacketCopy copy;
    copy.Bytes.assign(packet.Data, packet.Data + (packet.Data && packet.Bytes > 0 ? packet.Bytes : 0));
    copy.BeginOfStream = packet.BeginOfStream;
    copy.EndOfStream = packet.EndOfStream;
    copy.GranulePos = packet.GranulePos;
    copy.PacketNo = packet.PacketNo;
    return copy;
  }
  OggPacket View() const {
    return OggPacket{Bytes.data(), static_cast<long>(Bytes.size()), BeginOfStream, EndOfStream, GranulePos, PacketNo};
  }
};
