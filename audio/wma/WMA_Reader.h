#pragma once
// The ASF reader for files of one audio stream (".wma", ".asf"): keeps the header objects
// that an output copies, reads the attribute tags, walks the data packets and writes the
// WMA report. Packets are read whole and never decoded.
//
// A packet's audio begins at the presentation time of its payloads less the preroll, and
// lasts until the next packet's begins; the stated duration fields follow the send times,
// which need not follow the audio. The last packet ends where the File Properties' play
// duration says, when that fits; before a damaged packet, or at the end of a file cut
// short, a packet lasts as the one before it. Packets whose payloads carry no presentation
// time last until the next packet is sent (muxers commonly state a duration that covers
// only the payloads inside the packet, so the stated field is used for the last packet
// alone).
#include <cstdint>
#include <optional>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/wma/WMA_Packet.h"
#include "audio/wma/WMA_UnitMark.h"
#include "baselib/tags/WMA_Tags.h"

class WMA_Reader : public virtual Audio_Reader {
public:
  static constexpr int BufferSize = 0x10000;
  static constexpr int64_t HeaderHeadSize = 30;
  static constexpr int64_t ObjectHeadSize = 24;
  static constexpr int64_t FilePropertiesSize = 104;
  static constexpr int64_t DataHeadSize = 50;
  // Up to the wave format's bits per sample, the last field the report reads.
  static constexpr int64_t StreamPropertiesMinSize = 78 + 16;
  // Two flag bytes, the send time and the duration.
  static constexpr int64_t MinPacketSize = 8;
  // The one stream of a file that opens.
  static constexpr unsigned AudioStream = 1;

  WMA_Reader(FileIOMode readMode, int readBufferSize);
  ~WMA_Reader() override;

  ANY_Tags GetTags() override;
  bool Open(const std::u16string& path) override;
  void Close() override;
  // Milliseconds; 0 until Scan has run.
  double GetDuration() override { return Duration; }
  // Walks every packet once per Open; true when the file ends before the packets its data
  // object announces.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // The audio format's tag, rate, channels and bits; the Stream Properties object and the
  // packet size must match too.
  Audio_StreamParameters GetStreamParameters() const override;

  // Back to the first packet.
  bool SeekData();
  // The next packet into Packet() with its place in PacketStart and PacketDuration and its
  // state in PacketDamaged; false at the end.
  bool ReadPacket();
  // The bytes of the packet last read, PacketSize of them; the caller may change them (the
  // reader never reads them again).
  uint8_t* Packet() { return Run.data() + CurrentAt * static_cast<size_t>(PacketSize); }
  // Where the reading stands, before the packet ReadPacket gives next.
  WMA_PacketMark MarkPackets() const;
  // Goes on from another reader's mark of the same file, after SeekData: the next
  // ReadPacket gives the packet that reader's next one gave, with the same place and
  // state. False when the file is not the one marked (then back at the first packet).
  bool ResumePackets(const WMA_PacketMark& mark);
  // True when the last ReadPacket failed before the packets the data object announces.
  bool DataTruncated() const { return Truncated && PacketsRead < PacketCount; }

  // Little-endian fields of the kept objects.
  uint16_t StreamFormatTag() const;
  uint16_t StreamChannels() const;
  uint32_t StreamSampleRate() const;
  uint32_t StreamAverageBytes() const;
  uint16_t StreamBlockAlign() const;
  uint16_t StreamBitsPerSample() const;
  uint64_t FilePreroll() const;
  // The stream's superframe coding (see WMA_Packet.h); none for a stream without one.
  std::optional<WMA_FrameCoding> StreamFrameCoding() const;

  double Duration = 0;       // milliseconds, set by Scan
  int64_t HeaderSize = 0;    // the header object's size
  int64_t DataStart = 0;     // first byte of the first packet
  uint64_t PacketCount = 0;  // as the data object head states it
  uint64_t PacketsRead = 0;
  uint64_t DataSize = 0;     // the data object's size less its head
  int64_t Remaining = 0;     // packet bytes not read yet, within the file
  int PacketSize = 0;
  double PacketDuration = 0;  // milliseconds of the packet last read
  // Where the packet last read begins, in milliseconds of its FILE's own clock (the
  // presentation times less the preroll, or the send times); never before the one before.
  double PacketStart = 0;
  // Its parsing information or a payload runs past its end, or a payload is not of the
  // audio stream: the packet is copied as it is, but it is damage.
  bool PacketDamaged = false;
  uint64_t DamagedPackets = 0;  // found by Scan

  bool TagsFound = false;
  WMA_Tags Tags;
  int64_t ContentDescriptionAt = -1;   // where the header walk met the tag objects; -1: not there
  int64_t ExtendedDescriptionAt = -1;
  std::vector<uint8_t> FileProperties;    // the whole object
  std::vector<uint8_t> StreamProperties;  // the whole object
  std::vector<std::vector<uint8_t>> KeptObjects;

protected:
  void Reset();
  void Release();

private:
  bool ReadHeader();
  // The header object's own head: its size (HeaderSize) and its count of objects.
  bool ReadHeaderHead(uint32_t& count);
  // The header's object at pos, kept by its kind (the stream properties into streams); its
  // size, checked to lie inside the header.
  bool ReadHeaderObject(int64_t pos, std::vector<std::vector<uint8_t>>& streams, int64_t& objectSize);
  // Keeps the one stream when it is WMA audio that fits its object; else StreamRefusal says why.
  bool TakeStream(std::vector<std::vector<uint8_t>> streams);
  bool ReadDataHead();
  // Packet bytes of the file's data object that lie in the file.
  int64_t DataInFile() const;
  bool SetPacketsFrom(const WMA_PacketMark& mark);
  // Takes the packet after the current one as the next.
  bool ReadAhead();
  // Reads the packets that follow those read so far into the run, after the current packet
  // (moved to the front); false when not one whole packet could be read.
  bool FillRun();
  // The current packet's own start on the FILE's clock, from its presentation time.
  std::optional<double> OwnStart(const std::optional<WMA_PacketTimes>& times) const;
  // Milliseconds from PacketStart to the next packet's start, or to the end of the audio.
  double CurrentDuration(const std::optional<WMA_PacketTimes>& current) const;

  // Why the header's streams are not cut (not WMA audio, or more than one); empty when they are.
  std::u16string StreamRefusal;
  bool Scanned = false;
  bool ScanDamaged = false;
  bool Truncated = false;  // the file ends before the data object does
  // Packets are read many at a time, in one piece past the input's window: the run holds
  // the current packet, the next one and those read after them.
  static constexpr size_t RunBytes = 262144;
  std::vector<uint8_t> Run;
  size_t RunCapacity = 0;   // whole packets the run holds
  size_t RunPackets = 0;    // packets in the run
  size_t CurrentAt = 0;     // the current packet's place in the run
  bool HasCurrent = false;
  uint64_t Fetched = 0;     // packets read into the run since SeekData
  uint64_t Fetchable = 0;   // packets that lie in the file and in the data object
  bool HasNext = false;     // the packet after the current one is in the run
  std::optional<WMA_PacketTimes> NextTimes;
  double FirstStart = 0;  // PacketStart of the first packet
  double LongestPacket = 0;
  double PreviousDuration = 0;
};
