#pragma once
// The body of a Vorbis comment block (vendor string and NAME=value comments, UTF-8 with
// 32-bit little-endian lengths), as the Ogg Vorbis comment header and the FLAC
// VORBIS_COMMENT metadata block carry it. Packet type, signature, framing bit and FLAC
// block header belong to the format code around it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/tags/Base_Tags.h"

class Vorbis_Tags : public Base_Tags {
public:
  // Every comment takes at least its 4-byte length.
  static constexpr uint64_t MinCommentSize = 4;

  Vorbis_Tags() = default;

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override;
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // Reads the body at the reader's position inside a block of blockLength bytes (a FLAC
  // metadata block): nothing past the block is taken for the comment, and the reader is
  // left at the block's end afterwards (at the file's end when the block runs past it),
  // whether the read succeeded or not, so the caller goes on with the next block.
  bool ReadBlock(CBinFileReader* file, TagRange* range, int64_t blockLength);

  // Appends a comment with the name upper-cased; false when memory runs out.
  bool AddComment(std::u16string_view name, std::u16string_view value);
  // Drops every comment whose value is empty (a NAME= alone).
  void RemoveEmptyValues();
  int32_t GetCommentCount() const { return static_cast<int32_t>(Comments.size()); }
  // Null outside 0..GetCommentCount()-1.
  const std::u16string* GetName(int32_t index) const;
  const std::u16string* GetValue(int32_t index) const;
  // The value of the first comment whose name equals name without regard to case.
  const std::u16string* FindComment(std::u16string_view name) const;

  const std::u16string& GetVendor() const { return Vendor; }
  // Replaces the vendor text and drops the rendering.
  void SetVendor(std::u16string_view vendor);

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  struct Comment {
    std::u16string Name;
    std::u16string Value;
  };

  std::u16string Vendor;
  std::vector<Comment> Comments;
  // While ReadBlock runs: the block's end, which the attempt does not read past.
  int64_t BlockEnd = -1;
};
