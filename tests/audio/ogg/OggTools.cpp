#include "tests/audio/ogg/OggTools.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace oggtools {

using testsupport::Run;
using testsupport::ShellQuote;

bool MakeWave(const fs::path& wav, double seconds, int rate, int channels) {
  const std::string source = "aevalsrc='0.4*sin(2*PI*(300+100*floor(t/2))*t)+0.05*random(1)':s=" +
                             std::to_string(rate) + ":d=" + std::to_string(seconds);
  return Run("ffmpeg -v error -nostdin -y -f lavfi -i " + ShellQuote(source) + " -ac " + std::to_string(channels) +
             " -c:a pcm_s16le " + ShellQuote(wav.string()))
             .exitCode == 0;
}

bool Encode(const fs::path& wav, const fs::path& ogg, const std::string& options) {
  return Run("oggenc -Q " + options + " -o " + ShellQuote(ogg.string()) + " " + ShellQuote(wav.string()) + " 2>&1")
             .exitCode == 0;
}

std::vector<std::vector<uint8_t>> DecodeAll(const std::vector<fs::path>& files) {
  // Into a folder of this call's own: sources are shared between test processes.
  testsupport::TempDir dir;
  std::string command;
  for (size_t k = 0; k < files.size(); ++k) {
    command += "oggdec -Q -R -o " + ShellQuote((dir / (std::to_string(k) + ".raw")).string()) + " " +
               ShellQuote(files[k].string()) + " 2>/dev/null; ";
  }
  Run(command);
  std::vector<std::vector<uint8_t>> decoded;
  for (size_t k = 0; k < files.size(); ++k) {
    const fs::path raw = dir / (std::to_string(k) + ".raw");
    std::error_code ec;
    decoded.push_back(fs::exists(raw, ec) ? testsupport::ReadBytes(raw) : std::vector<uint8_t>());
  }
  return decoded;
}

std::string OggInfo(const std::vector<fs::path>& files) {
  std::string command = "ogginfo";
  for (const fs::path& f : files) command += " " + ShellQuote(f.string());
  return Run(command, true).output;
}

std::vector<std::string> Comments(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(Run("vorbiscomment -l " + ShellQuote(file.string())).output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Probe ProbeFile(const fs::path& file) {
  // One line per packet (the first one's side data may break it), then the stream's line.
  const std::string out = Run("ffprobe -v error -show_entries stream=start_time,channels,sample_rate:packet=pts,duration,data_hash "
                              "-show_data_hash MD5 -of compact " +
                              ShellQuote(file.string()))
                              .output;
  Probe probe;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto value = [&line](const std::string& key) -> std::string {
      const size_t at = line.find(key + "=");
      if (at == std::string::npos) return {};
      const size_t from = at + key.size() + 1;
      return line.substr(from, line.find('|', from) - from);
    };
    if (line.rfind("packet|", 0) == 0) {
      ProbedPacket p;
      p.Pts = std::stoll(value("pts"));
      p.Duration = std::stoll(value("duration"));
      probe.Packets.push_back(p);
    } else if (line.rfind("stream|", 0) == 0) {
      const std::string start = value("start_time");
      if (!start.empty() && start != "N/A") probe.StartTime = std::stod(start);
      const std::string channels = value("channels"), rate = value("sample_rate");
      if (!channels.empty()) probe.Channels = std::stoi(channels);
      if (!rate.empty()) probe.Rate = static_cast<uint32_t>(std::stoul(rate));
    }
    const std::string hash = value("data_hash");
    if (!hash.empty() && !probe.Packets.empty()) probe.Packets.back().Hash = hash;
  }
  return probe;
}

std::vector<Page> Pages(const std::vector<uint8_t>& bytes) {
  std::vector<Page> pages;
  size_t at = 0;
  while (bytes.size() - at >= 27 && bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' &&
         bytes[at + 3] == 'S') {
    Page p;
    p.Offset = at;
    p.Flags = bytes[at + 5];
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[at + 6 + static_cast<size_t>(i)];
    p.Granule = static_cast<int64_t>(granule);
    for (int i = 3; i >= 0; --i) p.Serial = p.Serial << 8 | bytes[at + 14 + static_cast<size_t>(i)];
    for (int i = 3; i >= 0; --i) p.Sequence = p.Sequence << 8 | bytes[at + 18 + static_cast<size_t>(i)];
    const size_t segments = bytes[at + 26];
    if (bytes.size() - at < 27 + segments) break;
    for (size_t s = 0; s < segments; ++s) {
      const uint8_t lacing = bytes[at + 27 + s];
      p.BodyBytes += lacing;
      if (lacing < 255) ++p.CompletedPackets;
    }
    p.BodyOffset = at + 27 + segments;
    if (bytes.size() - p.BodyOffset < p.BodyBytes) break;
    pages.push_back(p);
    at = p.BodyOffset + p.BodyBytes;
  }
  return pages;
}

std::vector<OggPacketCopy> Packets(const fs::path& file) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  std::vector<OggPacketCopy> packets;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  bool ready = false;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!ready) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      ready = true;
    }
    if (ogg_stream_pagein(&stream, &page) != 0) continue;
    ogg_packet op;
    while (ogg_stream_packetout(&stream, &op) == 1) {
      packets.push_back(OggPacketCopy::Of(
          OggPacket{op.packet, op.bytes, op.b_o_s != 0, op.e_o_s != 0, op.granulepos, op.packetno}));
    }
  }
  if (ready) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return packets;
}

std::vector<uint8_t> BuildStream(const std::vector<OggPacketCopy>& packets, uint32_t serial,
                                 const std::vector<size_t>& flushAfter) {
  std::vector<uint8_t> out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));
  const auto take = [&](int (*next)(ogg_stream_state*, ogg_page*)) {
    ogg_page page;
    while (next(&stream, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  for (size_t i = 0; i < packets.size(); ++i) {
    const OggPacketCopy& p = packets[i];
    ogg_packet op{};
    op.packet = const_cast<unsigned char*>(p.Bytes.data());
    op.bytes = static_cast<long>(p.Bytes.size());
    op.b_o_s = p.BeginOfStream;
    op.e_o_s = p.EndOfStream;
    op.granulepos = p.GranulePos;
    op.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&stream, &op);
    const bool flush = std::find(flushAfter.begin(), flushAfter.end(), i) != flushAfter.end();
    take(flush ? ogg_stream_flush : ogg_stream_pageout);
  }
  take(ogg_stream_flush);
  ogg_stream_clear(&stream);
  return out;
}

}  // namespace oggtools
