#pragma once
// Builds the pages of one logical Ogg stream from its packets, page for page and byte for
// byte as libogg's stream layer builds them (ogg_stream_packetin, ogg_stream_pageout and
// ogg_stream_flush), so that the outputs stay what they were; the checksums go through our
// folded CRC, where libogg's byte-wise table was most of the writer's time.
//
// A packet's bytes can be taken in before its granule position and end mark are known
// (Stage, then Commit): the writer holds each packet back until the next one shows whether
// it ends the stream, and its bytes wait where its page will take them from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A page built last: its bytes stay valid until the assembler is used again.
struct OggPageView {
  const uint8_t* Header = nullptr;
  size_t HeaderBytes = 0;
  const uint8_t* Body = nullptr;
  size_t BodyBytes = 0;
};

class OggPageAssembler {
public:
  // Starts a new logical stream: nothing held, its first page (numbered 0) not yet built.
  void Begin(uint32_t serial);
  // Takes in the bytes of the next packet, which no page holds until Commit. A packet
  // staged and not yet committed grows by what is staged after it.
  void Stage(const uint8_t* data, size_t bytes);
  // The staged bytes (none: an empty packet) become a packet with that granule position;
  // endOfStream marks it as the stream's last.
  void Commit(int64_t granule, bool endOfStream);
  void Add(const uint8_t* data, size_t bytes, int64_t granule, bool endOfStream) {
    Stage(data, bytes);
    Commit(granule, endOfStream);
  }
  // The next page of the committed packets: with flush, whenever any are held (as
  // ogg_stream_flush); else only a page that is due (as ogg_stream_pageout). False when
  // there is no such page.
  bool NextPage(bool flush, OggPageView& page);

private:
  void Reserve(size_t more);
  bool FindPageEnd(bool force, int& segments, int64_t& granule) const;
  void EmitPage(int segments, int64_t granule, OggPageView& page);

  uint32_t serial_ = 0;
  int64_t pageNo_ = 0;
  bool firstPageOut_ = false;  // libogg's b_o_s
  bool endOfStream_ = false;   // libogg's e_o_s
  int64_t lastGranule_ = 0;    // the granule position of the packet committed last

  // Body bytes: [bodyStart_, committed_) belong to committed packets, [committed_, bodyEnd_)
  // to the one staged.
  std::unique_ptr<uint8_t[]> body_;
  size_t capacity_ = 0;
  size_t bodyStart_ = 0;
  size_t committed_ = 0;
  size_t bodyEnd_ = 0;

  // One entry per segment of the committed packets from lacingStart_ on: its lacing value,
  // with 0x100 on the first segment of a packet, and the granule position it carries.
  std::vector<uint16_t> lacing_;
  std::vector<int64_t> granules_;
  size_t lacingStart_ = 0;

  uint8_t header_[27 + 255] = {};
};
