#pragma once
// An ID3v2 tag: "ID3" header with a synchsafe size, an optional extended header, frames
// and zero padding. Frames are read from version 2.3.0 tags and always written as 2.3.0;
// of 2.2 and 2.4 tags only the extent is taken, so readers know where the audio starts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "baselib/tags/Base_Frame.h"
#include "baselib/tags/Base_Tags.h"

class ID3v2_Tags : public Base_Tags {
public:
  static constexpr int HeaderSize = 10;
  static constexpr int32_t DefaultPaddingUnit = 8192;
  static constexpr uint32_t MaxSynchsafe = 0x0FFFFFFF;  // 28 bits
  static constexpr uint8_t UnsynchronisationFlag = 0x80;
  static constexpr uint8_t ExtendedHeaderFlag = 0x40;
  static constexpr uint8_t ExperimentalFlag = 0x20;
  static constexpr uint8_t FooterFlag = 0x10;  // 2.4 only

  ID3v2_Tags() = default;
  ~ID3v2_Tags() override = default;

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  // True without frames, or when every frame is empty.
  bool IsEmpty() const override;
  // Renders nothing (Prepared stays 0) when the tag would not fit a synchsafe size.
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // The version this class writes; ReadVersion holds the one of a tag read from a file.
  virtual int GetMajorVersion() const { return 3; }
  virtual int GetRevision() const { return 0; }
  // The frame class for an identifier, made from a body read from a file; null for an
  // identifier that no class interprets. May throw (compressed or encrypted frames).
  virtual std::unique_ptr<Base_Frame> CreateFrame(std::string_view id, size_t bodySize, const uint8_t* body,
                                                  FrameFlags flags) const;

  // Appends a frame (a null one is ignored) and drops the rendering.
  void AddFrame(std::unique_ptr<Base_Frame> frame);
  // A TXXX_Frame when a description is given, else a TEXT_Frame; in the tag's encoding.
  void AddTextFrame(std::string_view id, std::u16string_view text,
                    const std::optional<std::u16string_view>& description = std::nullopt);
  // A COMM_Frame in UTF-16.
  void AddComment(std::string_view id, std::u16string_view text,
                  const std::optional<std::u16string_view>& description,
                  const std::optional<std::u16string_view>& language);
  // The first frame whose identifier equals id without regard to case; null when none.
  const Base_Frame* FindFrame(std::string_view id) const;
  // Null outside 0..FrameCount()-1.
  const Base_Frame* GetFrame(int32_t index) const;
  int32_t FrameCount() const { return static_cast<int32_t>(Frames.size()); }
  // Every text frame takes the encoding choice; the rendering is dropped when one changed.
  void SetUnicode(bool unicode);

  bool GetUnicode() const { return Unicode != 0; }
  bool GetExperimental() const { return Experimental != 0; }
  int32_t GetPaddingUnit() const { return PaddingUnit; }

  static void ToSynchsafe(uint32_t value, uint8_t out[4]);
  static uint32_t FromSynchsafe(const uint8_t in[4]);
  // The extent of a tag whose header is at start, without reading its frames: false unless
  // the header is one Read recognises and the file holds the whole tag. A reader steps over
  // a tag this class cannot read by it.
  static bool ReadExtent(CBinFileReader& file, int64_t start, TagRange& range);
  // Four bytes with no zero byte among them.
  static bool IsFrameID(const uint8_t id[4]);

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  // The whole tag's size by its header, footer included; 0 when the header is not one this
  // class recognises or the tag needs more than available bytes.
  static int64_t TotalSize(const uint8_t header[HeaderSize], int64_t available);
  // Walks the frames of a 2.3 tag: left = the bytes after the header(s).
  void ReadFrames(CBinFileReader& file, int64_t left);

  std::vector<std::unique_ptr<Base_Frame>> Frames;
  int32_t PaddingUnit = DefaultPaddingUnit;
  uint8_t Experimental = 0;
  // Major version and revision of the tag last read; none for a tag made here.
  std::optional<std::pair<int, int>> ReadVersion;
  // False when the tag read is of a version whose frames are not read (2.2, 2.4).
  bool FramesRead = true;
  uint8_t Unicode = 1;
};
