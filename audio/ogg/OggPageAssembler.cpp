#include "audio/ogg/OggPageAssembler.h"

#include <algorithm>
#include <cstring>

#include "audio/ogg/OggCrc.h"
#include "baselib/ByteOrder.h"

namespace {

constexpr uint16_t PacketBegins = 0x100;
// A page is due once it holds more than this many body bytes and four packets end on it.
constexpr size_t NominalPageBytes = 4096;
constexpr size_t MaxSegments = 255;

}  // namespace

void OggPageAssembler::Begin(uint32_t serial) {
  serial_ = serial;
  pageNo_ = 0;
  firstPageOut_ = false;
  endOfStream_ = false;
  lastGranule_ = 0;
  bodyStart_ = committed_ = bodyEnd_ = 0;
  lacing_.clear();
  granules_.clear();
  lacingStart_ = 0;
}

void OggPageAssembler::Reserve(size_t more) {
  if (capacity_ - bodyEnd_ >= more) return;
  // The bytes that pages took are dropped first; the buffer grows only for what is held.
  const size_t held = bodyEnd_ - bodyStart_;
  if (capacity_ - held >= more && bodyStart_ > 0) {
    std::memmove(body_.get(), body_.get() + bodyStart_, held);
  } else {
    const size_t grown = std::max({capacity_ * 2, held + more, size_t{65536}});
    auto bigger = std::make_unique<uint8_t[]>(grown);
    if (held > 0) std::memcpy(bigger.get(), body_.get() + bodyStart_, held);
    body_ = std::move(bigger);
    capacity_ = grown;
  }
  committed_ -= bodyStart_;
  bodyEnd_ -= bodyStart_;
  bodyStart_ = 0;
}

void OggPageAssembler::Stage(const uint8_t* data, size_t bytes) {
  if (bytes == 0 || !data) return;
  Reserve(bytes);
  std::memcpy(body_.get() + bodyEnd_, data, bytes);
  bodyEnd_ += bytes;
}

void OggPageAssembler::Commit(int64_t granule, bool endOfStream) {
  // Segments that pages took are dropped now and then, not after every page.
  if (lacingStart_ > 0 && (lacingStart_ == lacing_.size() || lacingStart_ >= 4096)) {
    lacing_.erase(lacing_.begin(), lacing_.begin() + static_cast<std::ptrdiff_t>(lacingStart_));
    granules_.erase(granules_.begin(), granules_.begin() + static_cast<std::ptrdiff_t>(lacingStart_));
    lacingStart_ = 0;
  }
  const size_t bytes = bodyEnd_ - committed_;
  const size_t segments = bytes / 255 + 1;
  // The segments before a packet's last carry the granule position of the packet before,
  // as in libogg; only the last segment's is ever written.
  const size_t first = lacing_.size();
  if (segments > 1) {
    lacing_.insert(lacing_.end(), segments - 1, 255);
    granules_.insert(granules_.end(), segments - 1, lastGranule_);
  }
  lacing_.push_back(static_cast<uint16_t>(bytes % 255));
  granules_.push_back(granule);
  lacing_[first] |= PacketBegins;
  lastGranule_ = granule;
  committed_ = bodyEnd_;
  if (endOfStream) endOfStream_ = true;
}

// Where the next page ends: the number of segments it takes and its granule position
// (-1 when no packet ends on it). True when the page is due, or forced.
bool OggPageAssembler::FindPageEnd(bool force, int& segments, int64_t& granule) const {
  const size_t held = lacing_.size() - lacingStart_;
  const uint16_t* lacing = lacing_.data() + lacingStart_;
  const int64_t* granules = granules_.data() + lacingStart_;
  const int maxSegments = static_cast<int>(std::min<size_t>(held, MaxSegments));
  segments = 0;
  granule = -1;
  if (!firstPageOut_) {
    // The first page holds the first packet alone.
    granule = 0;
    while (segments < maxSegments) {
      if ((lacing[segments++] & 0xFF) < 255) break;
    }
    return force;
  }
  // Pages are not ended inside a packet when it can be helped, nor before four packets
  // end on them, so that large packets do not make small pages.
  size_t bytes = 0;
  int packetsDone = 0;
  int packetJustDone = 0;
  for (; segments < maxSegments; ++segments) {
    if (bytes > NominalPageBytes && packetJustDone >= 4) return true;
    const int value = lacing[segments] & 0xFF;
    bytes += static_cast<size_t>(value);
    if (value < 255) {
      granule = granules[segments];
      packetJustDone = ++packetsDone;
    } else {
      packetJustDone = 0;
    }
  }
  return force || segments == static_cast<int>(MaxSegments);
}

// Writes the header of a page of that many segments and takes them and their bytes.
void OggPageAssembler::EmitPage(int segments, int64_t granule, OggPageView& page) {
  const size_t held = lacing_.size() - lacingStart_;
  const uint16_t* lacing = lacing_.data() + lacingStart_;
  uint8_t* h = header_;
  std::memcpy(h, "OggS", 4);
  h[4] = 0;
  h[5] = 0;
  if ((lacing[0] & PacketBegins) == 0) h[5] |= 0x01;  // continues a packet
  if (!firstPageOut_) h[5] |= 0x02;
  if (endOfStream_ && held == static_cast<size_t>(segments)) h[5] |= 0x04;
  firstPageOut_ = true;
  WriteLE32(h + 6, static_cast<uint64_t>(granule));
  WriteLE32(h + 10, static_cast<uint64_t>(granule) >> 32);
  WriteLE32(h + 14, serial_);
  WriteLE32(h + 18, static_cast<uint64_t>(pageNo_++));
  std::memset(h + 22, 0, 4);
  h[26] = static_cast<uint8_t>(segments);
  size_t bodyBytes = 0;
  for (int i = 0; i < segments; ++i) {
    h[27 + i] = static_cast<uint8_t>(lacing[i] & 0xFF);
    bodyBytes += h[27 + i];
  }
  const size_t headerBytes = 27 + static_cast<size_t>(segments);
  const uint8_t* body = body_ ? body_.get() + bodyStart_ : nullptr;
  WriteLE32(h + 22, OggCrc(body, bodyBytes, OggCrc(h, headerBytes)));

  page = OggPageView{h, headerBytes, body, bodyBytes};
  lacingStart_ += static_cast<size_t>(segments);
  bodyStart_ += bodyBytes;
}

bool OggPageAssembler::NextPage(bool flush, OggPageView& page) {
  const size_t held = lacing_.size() - lacingStart_;
  if (held == 0) return false;
  const bool force = flush || endOfStream_ || !firstPageOut_;
  // Nothing is due before the packets hold more than a page's bytes or a full segment
  // table: the writer asks after every packet, and most answers are no.
  if (!force && committed_ - bodyStart_ <= NominalPageBytes && held < MaxSegments) return false;
  int segments = 0;
  int64_t granule = -1;
  if (!FindPageEnd(force, segments, granule)) return false;
  EmitPage(segments, granule, page);
  return true;
}
