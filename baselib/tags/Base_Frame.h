#pragma once
// One frame of an ID3v2.3 tag: 10-byte header (identifier, plain big-endian size, flags),
// the extra values its flags announce, and a body that each frame kind defines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "baselib/tags/Base_Container.h"
#include "baselib/tags/FrameCursor.h"
#include "baselib/tags/FrameFlags.h"

class Base_Frame : public Base_Container {
public:
  static constexpr int HeaderSize = 10;

  // Takes the first 4 characters of id. Throws TagError for a frame that says it is
  // compressed or encrypted: no frame object with either flag exists.
  Base_Frame(std::string_view id, FrameFlags flags);

  virtual const char16_t* GetFrameClassName() const = 0;

  // Renders header and body (always, also for an empty frame). The header's size is the
  // length of the encoded body, so it always agrees with the bytes that follow.
  void PrepareData() override;

  std::string_view GetFrameID() const { return FrameID; }
  FrameFlags GetFlags() const;
  int32_t GetGroupId() const { return GroupId; }

protected:
  // The body in file form, without the header and its extra values.
  virtual std::string RenderBody() const = 0;
  // The extra values after the header, in the order compression, encryption, grouping.
  void ReadExtras(FrameCursor& body);

  static void AppendLatin1(std::string& body, const std::optional<std::u16string>& text);
  static void AppendUtf16(std::string& body, const std::optional<std::u16string>& text);
  // The identifier filled with dots: the label of this frame's report row.
  std::u16string RowLabel() const;
  // A report value: "\"first\"" or "(none)", then " [\"second\"]" when second is present.
  static std::u16string RowValue(const std::optional<std::u16string>& first,
                                 const std::optional<std::u16string>& second = std::nullopt);

private:
  void SetFlags(FrameFlags flags);
  void WriteHeader(int64_t bodySize);

  std::string FrameID;  // 4 characters
  uint8_t TagAlterPreservation = 0;
  uint8_t FileAlterPreservation = 0;
  uint8_t ReadOnly = 0;
  uint8_t Compression = 0;
  uint8_t Encryption = 0;
  uint8_t GroupingIdentity = 0;
  int32_t EncryptionMethod = -1;
  int32_t GroupId = -1;
  int32_t DecompressedSize = -1;
};
