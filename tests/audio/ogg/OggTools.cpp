/*
 * Builds shell commands for ffmpeg, ffprobe and the Ogg command-line tools, parses what they print
 * or write into plain values, and takes Ogg streams apart and rebuilds them in memory. Nothing is
 * kept between calls. The calls that return a vector for a list of files give one entry per file
 * in the same order, also where a tool failed. Packets and BuildStream leave the page format to
 * libogg, while Pages reads the header bytes itself and WithoutSerials patches the file at the
 * offsets Pages reports.
 */
#include "tests/audio/ogg/OggTools.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/common/FrameChecksums.h"
#include "tests/common/LinkFolder.h"
#include "tests/common/TestSupport.h"

namespace oggtools {

using testsupport::Run;
using testsupport::ShellQuote;

// The pitch is 300 Hz for the first two seconds, 400 Hz for the next two, and so on. The inner
// single quotes are for ffmpeg's filter parser; ShellQuote adds those for the shell. The
// expression describes one channel, which -ac spreads over the wanted number.
bool MakeWave(const fs::path& wav, double seconds, int rate, int channels) {
  const std::string source = "aevalsrc='0.4*sin(2*PI*(300+100*floor(t/2))*t)+0.05*random(1)':s=" +
                             std::to_string(rate) + ":d=" + std::to_string(seconds);
  return Run("ffmpeg -v error -nostdin -y -f lavfi -i " + ShellQuote(source) + " -ac " + std::to_string(channels) +
             " -c:a pcm_s16le " + ShellQuote(wav.string()))
             .exitCode == 0;
}

bool Encode(const fs::path& wav, const fs::path& ogg, const std::string& options) {
  // The options go in unquoted so that the shell splits them into arguments; a tag value with
  // spaces must bring its own quotes.
  return Run("oggenc -Q " + options + " -o " + ShellQuote(ogg.string()) + " " + ShellQuote(wav.string()) + " 2>&1")
             .exitCode == 0;
}

std::vector<std::vector<uint8_t>> DecodeAll(const std::vector<fs::path>& files) {
  // oggdec writes each decode beside its input, here a link in a folder of this call's own
  // (sources are shared between test processes).
  const testsupport::LinkFolder links(files, ".ogg");
  // Names() follows -R directly, so it has to begin with a space. The exit code is not looked at:
  // a file that failed shows below by its missing .raw.
  if (links.Any()) Run("cd " + links.Quoted() + " && oggdec -Q -R" + links.Names() + " 2>/dev/null");
  std::vector<std::vector<uint8_t>> decoded;
  for (size_t k = 0; k < files.size(); ++k) {
    const fs::path raw = links.Made(k, ".raw");
    // An empty vector keeps decoded[k] matched to files[k].
    decoded.push_back(raw.empty() ? std::vector<uint8_t>() : testsupport::ReadBytes(raw));
  }
  return decoded;
}

std::string OggInfo(const std::vector<fs::path>& files) {
  std::string command = "ogginfo";
  for (const fs::path& f : files) command += " " + ShellQuote(f.string());
  return Run(command, true).output;
}

// front() exists even when vorbiscomment fails, because CommentsAll sizes its result to the file
// list.
std::vector<std::string> Comments(const fs::path& file) { return CommentsAll({file}).front(); }

std::vector<std::vector<std::string>> CommentsAll(const std::vector<fs::path>& files) {
  // Each file's lines follow a line that no comment can be: a comment line holds a '='.
  std::string command;
  // The commands are joined by ";" rather than "&&", so one unreadable file does not stop the
  // rest. If the first of two files fails, "@@", "@@", "A=b" becomes an empty list and then
  // {"A=b"}.
  for (const fs::path& file : files) command += "echo @@; vorbiscomment -l " + ShellQuote(file.string()) + "; ";
  std::vector<std::vector<std::string>> all;
  std::istringstream in(Run(command).output);
  for (std::string line; std::getline(in, line);) {
    if (line == "@@") all.emplace_back();
    else if (!all.empty()) all.back().push_back(line);
  }
  // Gives every file an entry even if the shell printed fewer markers.
  all.resize(files.size());
  return all;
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
    // Takes the text between "key=" and the next '|'. Without a further '|', find gives npos and
    // the huge count makes substr run to the end of the line. A missing key gives an empty string.
    const auto value = [&line](const std::string& key) -> std::string {
      const size_t at = line.find(key + "=");
      if (at == std::string::npos) return {};
      const size_t from = at + key.size() + 1;
      return line.substr(from, line.find('|', from) - from);
    };
    if (line.rfind("packet|", 0) == 0) {
      ProbedPacket p;
      // stoll throws on text that is no number, so pts and duration must stand on the line that
      // begins with "packet|".
      p.Pts = std::stoll(value("pts"));
      p.Duration = std::stoll(value("duration"));
      probe.Packets.push_back(p);
    } else if (line.rfind("stream|", 0) == 0) {
      const std::string start = value("start_time");
      // Without a usable start time the field stays at its default of -1.
      if (!start.empty() && start != "N/A") probe.StartTime = std::stod(start);
      const std::string channels = value("channels"), rate = value("sample_rate");
      if (!channels.empty()) probe.Channels = std::stoi(channels);
      if (!rate.empty()) probe.Rate = static_cast<uint32_t>(std::stoul(rate));
    }
    // Looked for on every line, because side data can push the first packet's hash onto a later
    // line; it then belongs to the packet begun last.
    const std::string hash = value("data_hash");
    if (!hash.empty() && !probe.Packets.empty()) probe.Packets.back().Hash = hash;
  }
  return probe;
}

std::vector<Probe> ProbeAll(const std::vector<fs::path>& files) {
  std::vector<Probe> probes(files.size());
  if (files.empty()) return probes;
  testsupport::TempDir dir;
  std::string inputs, outputs;
  for (size_t k = 0; k < files.size(); ++k) {
    inputs += " -i " + ShellQuote(files[k].string());
    // Output k takes the first audio stream of input k. With -c copy the checksums cover the
    // encoded packets, not decoded samples.
    outputs += " -map " + std::to_string(k) + ":a:0 -c copy -f framemd5 " +
               ShellQuote((dir / (std::to_string(k) + ".md5")).string());
  }
  // ffmpeg describes each input ("Input #k, ogg, from …" with "Duration: …, start: …") on stderr.
  const auto result = Run("ffmpeg -hide_banner -nostdin -y" + inputs + outputs, true);
  std::istringstream account(result.output);
  // files.size() means that no input has been announced yet, so earlier lines are ignored.
  size_t input = files.size();
  for (std::string line; std::getline(account, line);) {
    // Skips the 7 characters of "Input #"; strtoul stops at the comma, so "Input #1, ogg" gives 1.
    if (line.rfind("Input #", 0) == 0) input = std::strtoul(line.c_str() + 7, nullptr, 10);
    const size_t start = line.find(", start: ");
    if (input < files.size() && line.find("Duration: ") != std::string::npos && start != std::string::npos) {
      probes[input].StartTime = std::atof(line.c_str() + start + 9);
    }
  }
  if (result.exitCode != 0) {
    // One input ffmpeg cannot read fails the run: then each file on its own.
    if (files.size() > 1) {
      // The recursion is one level deep, since a list of one file does not come here again.
      for (size_t k = 0; k < files.size(); ++k) probes[k] = ProbeAll({files[k]}).front();
    }
    return probes;
  }
  for (size_t k = 0; k < files.size(); ++k) {
    for (const auto& checksum : testsupport::ReadFrameChecksums(dir / (std::to_string(k) + ".md5"))) {
      probes[k].Packets.push_back({checksum.Pts, checksum.Duration, checksum.Hash});
    }
  }
  return probes;
}

std::vector<Page> Pages(const std::vector<uint8_t>& bytes) {
  std::vector<Page> pages;
  size_t at = 0;
  // at never passes the end of bytes, because a page is only stepped over once its body is known
  // to fit, so the subtraction cannot wrap. 27 is the size of the header before its segment table.
  while (bytes.size() - at >= 27 && bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' &&
         bytes[at + 3] == 'S') {
    Page p;
    p.Offset = at;
    p.Flags = bytes[at + 5];
    uint64_t granule = 0;
    // The number is little-endian, so the loop starts at the highest byte. Eight 0xFF bytes become
    // -1 in the signed field, Ogg's mark for a page on which no packet ends.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[at + 6 + static_cast<size_t>(i)];
    p.Granule = static_cast<int64_t>(granule);
    for (int i = 3; i >= 0; --i) p.Serial = p.Serial << 8 | bytes[at + 14 + static_cast<size_t>(i)];
    for (int i = 3; i >= 0; --i) p.Sequence = p.Sequence << 8 | bytes[at + 18 + static_cast<size_t>(i)];
    const size_t segments = bytes[at + 26];
    if (bytes.size() - at < 27 + segments) break;
    for (size_t s = 0; s < segments; ++s) {
      const uint8_t lacing = bytes[at + 27 + s];
      p.BodyBytes += lacing;
      // A lacing value below 255 ends a packet. Values 255, 255, 10, 30 make 550 body bytes and
      // two completed packets; a closing 255 means the packet goes on in the next page.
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
  // The whole file is handed over at once, so a pageout result of 0 means the end of the data and
  // not a need to read more.
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  bool ready = false;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    // stream.serialno may be read only once ready is set, as the stream is uninitialised before
    // that.
    if (ready && ogg_page_bos(&page) && ogg_page_serialno(&page) != stream.serialno) {
      ogg_stream_clear(&stream);  // the next link of a chained file
      ready = false;
    }
    if (!ready) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      ready = true;
    }
    if (ogg_stream_pagein(&stream, &page) != 0) continue;
    ogg_packet op;
    while (ogg_stream_packetout(&stream, &op) == 1) {
      // op.packet points into libogg's own buffer, which later calls reuse, so the packet is
      // stored as an OggPacketCopy.
      packets.push_back(OggPacketCopy::Of(
          OggPacket{op.packet, op.bytes, op.b_o_s != 0, op.e_o_s != 0, op.granulepos, op.packetno}));
    }
  }
  if (ready) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return packets;
}

std::vector<uint8_t> WithoutSerials(const fs::path& file) {
  std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  for (const Page& page : Pages(bytes)) {
    // The serial lies at byte 14 and the checksum at 22. The checksum covers the serial and would
    // differ with it; the sequence number between them stays and is still compared.
    std::fill_n(bytes.begin() + static_cast<long>(page.Offset) + 14, 4, 0);
    std::fill_n(bytes.begin() + static_cast<long>(page.Offset) + 22, 4, 0);
  }
  return bytes;
}

std::vector<uint8_t> BuildStream(const std::vector<OggPacketCopy>& packets, uint32_t serial,
                                 const std::vector<size_t>& flushAfter) {
  std::vector<uint8_t> out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));
  // Drains every page that next is willing to give, each as header then body. The page points into
  // the stream's memory, so it is appended before the next call.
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
    // pageout holds packets back until a page is due, while flush forces one out. With flushAfter
    // {0, 2}, packet 0 gets a page of its own and packet 2 ends the page that holds packets 1 and
    // 2, if they fit on one.
    take(flush ? ogg_stream_flush : ogg_stream_pageout);
  }
  // Writes out packets still held back, as happens when the last one has no end-of-stream flag.
  take(ogg_stream_flush);
  ogg_stream_clear(&stream);
  return out;
}

}  // namespace oggtools
