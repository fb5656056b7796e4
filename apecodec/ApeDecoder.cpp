#include "apecodec/ApeDecoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "apecodec/ApeErrors.h"

namespace apecodec {

namespace {

constexpr int IoBufferSize = 65536;

int ReadFile(void* opaque, uint8_t* buffer, int size) {
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(opaque));
  return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  if (whence & AVSEEK_SIZE) {
    const off_t here = ftello(file);
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file);
    fseeko(file, here, SEEK_SET);
    return size;
  }
  whence &= ~AVSEEK_FORCE;
  if (fseeko(file, offset, whence) != 0) return -1;
  return ftello(file);
}

}  // namespace

ApeDecoder::~ApeDecoder() {
  av_frame_free(&Decoded);
  av_packet_free(&Packet);
  avcodec_free_context(&Codec);
  avformat_close_input(&Format);
  if (Io) {
    av_freep(&Io->buffer);
    avio_context_free(&Io);
  }
  if (Input) std::fclose(Input);
}

std::unique_ptr<ApeDecoder> ApeDecoder::Open(const std::string& path, int& error) {
  std::unique_ptr<ApeDecoder> decoder(new ApeDecoder());
  decoder->Input = std::fopen(path.c_str(), "rb");
  if (!decoder->Input) {
    error = ApeErrorOpeningFile;
    return nullptr;
  }
  if (!ReadApeFileInfo(decoder->Input, decoder->FileInfo)) {
    error = ApeErrorInvalidFile;
    return nullptr;
  }
  // A file without frames holds no audio to decode.
  if (decoder->FileInfo.TotalFrames > 0) {
    error = decoder->Start();
    if (error != ApeSuccess) return nullptr;
  }
  error = ApeSuccess;
  return decoder;
}

int ApeDecoder::Start() {
  av_log_set_level(AV_LOG_QUIET);
  if (fseeko(Input, 0, SEEK_SET) != 0) return ApeErrorReadingFile;
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
  if (!ioBuffer) return ApeErrorOutOfMemory;
  Io = avio_alloc_context(ioBuffer, IoBufferSize, 0, Input, &ReadFile, nullptr, &SeekFile);
  if (!Io) {
    av_free(ioBuffer);
    return ApeErrorOutOfMemory;
  }
  Format = avformat_alloc_context();
  if (!Format) return ApeErrorOutOfMemory;
  Format->pb = Io;
  Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the APE demuxer reads the file: nothing else is probed.
  const AVInputFormat* ape = av_find_input_format("ape");
  if (!ape || avformat_open_input(&Format, nullptr, ape, nullptr) < 0) return ApeErrorInvalidFile;
  if (Format->nb_streams != 1) return ApeErrorInvalidFile;
  const AVStream* stream = Format->streams[0];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec || stream->codecpar->codec_id != AV_CODEC_ID_APE) return ApeErrorInvalidFile;
  Codec = avcodec_alloc_context3(codec);
  if (!Codec || avcodec_parameters_to_context(Codec, stream->codecpar) < 0) return ApeErrorOutOfMemory;
  Codec->err_recognition |= AV_EF_CRCCHECK;
  Codec->thread_count = 1;
  if (avcodec_open2(Codec, codec, nullptr) < 0) return ApeErrorInvalidFile;
  Packet = av_packet_alloc();
  Decoded = av_frame_alloc();
  if (!Packet || !Decoded) return ApeErrorOutOfMemory;
  return ApeSuccess;
}

int ApeDecoder::Seek(int64_t block) {
  if (block < 0 || block > FileInfo.TotalBlocks) return ApeErrorBadParameter;
  Position = block;
  if (PendingStart >= 0 && block >= PendingStart && block < PendingStart + PendingBlocks) return ApeSuccess;
  NeedsSeek = true;
  return ApeSuccess;
}

int ApeDecoder::GetData(uint8_t* buffer, int64_t blocks, int64_t& retrieved) {
  retrieved = 0;
  if (!buffer || blocks < 0) return ApeErrorBadParameter;
  const int align = FileInfo.BlockAlign();
  while (retrieved < blocks && Position < FileInfo.TotalBlocks) {
    if (PendingStart < 0 || Position < PendingStart || Position >= PendingStart + PendingBlocks) {
      const int result = DecodeNextFrame();
      if (result != ApeSuccess) return result;
      continue;
    }
    const int64_t run = std::min(blocks - retrieved, PendingStart + PendingBlocks - Position);
    std::memcpy(buffer + retrieved * align, Pending.data() + (Position - PendingStart) * align,
                static_cast<size_t>(run * align));
    retrieved += run;
    Position += run;
  }
  return ApeSuccess;
}

int ApeDecoder::DecodeNextFrame() {
  const int64_t frameBlocks = FileInfo.BlocksPerFrame;
  const int64_t frameStart = Position / frameBlocks * frameBlocks;
  if (NeedsSeek || PendingStart < 0 || PendingStart + PendingBlocks != frameStart) {
    if (av_seek_frame(Format, 0, frameStart, AVSEEK_FLAG_BACKWARD) < 0) return ApeErrorDecodingFrame;
    avcodec_flush_buffers(Codec);
    NeedsSeek = false;
  }
  Pending.clear();
  PendingStart = -1;
  PendingBlocks = 0;
  int read = 0;
  do {
    av_packet_unref(Packet);
    read = av_read_frame(Format, Packet);
    // A file that ends before its last frame was announced is damaged.
    if (read < 0) return ApeErrorReadingFile;
  } while (Packet->stream_index != 0);
  const int64_t start = Packet->pts;
  if (start != frameStart) return ApeErrorDecodingFrame;

  int result = avcodec_send_packet(Codec, Packet);
  av_packet_unref(Packet);
  while (result >= 0) {
    result = avcodec_receive_frame(Codec, Decoded);
    if (result < 0) break;
    result = AppendFrame(*Decoded);
    av_frame_unref(Decoded);
  }
  const int64_t expected = std::min<int64_t>(frameBlocks, FileInfo.TotalBlocks - frameStart);
  if (result != AVERROR(EAGAIN) || static_cast<int64_t>(Pending.size()) != expected * FileInfo.BlockAlign()) {
    // A CRC mismatch, undecodable data or a frame of the wrong length: none of it is given out.
    avcodec_flush_buffers(Codec);
    Pending.clear();
    NeedsSeek = true;
    return ApeErrorDecodingFrame;
  }
  PendingStart = start;
  PendingBlocks = expected;
  return ApeSuccess;
}

int ApeDecoder::AppendFrame(const AVFrame& frame) {
  const int channels = FileInfo.Channels;
  if (frame.ch_layout.nb_channels != channels || frame.nb_samples < 0) return AVERROR_INVALIDDATA;
  const int bytes = FileInfo.BytesPerSample();
  const size_t n = static_cast<size_t>(frame.nb_samples);
  const size_t old = Pending.size();
  if (old + n * channels * bytes > static_cast<size_t>(FileInfo.BlocksPerFrame) * FileInfo.BlockAlign())
    return AVERROR_INVALIDDATA;
  Pending.resize(old + n * channels * bytes);
  uint8_t* out = Pending.data() + old;
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame.format);
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < channels; ++c) {
      if (bytes == 1 && format == AV_SAMPLE_FMT_U8P) {
        *out++ = frame.extended_data[c][i];
      } else if (bytes == 2 && format == AV_SAMPLE_FMT_S16P) {
        const auto v = static_cast<uint16_t>(reinterpret_cast<const int16_t*>(frame.extended_data[c])[i]);
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
      } else if (bytes == 3 && format == AV_SAMPLE_FMT_S32P) {
        // The decoder gives 24-bit samples in the top three bytes of 32.
        const auto v = static_cast<uint32_t>(reinterpret_cast<const int32_t*>(frame.extended_data[c])[i]);
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v >> 16);
        *out++ = static_cast<uint8_t>(v >> 24);
      } else {
        return AVERROR_INVALIDDATA;
      }
    }
  }
  return 0;
}

}  // namespace apecodec
