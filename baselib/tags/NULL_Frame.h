#pragma once
// Any frame the program does not interpret: the body is kept as raw bytes and written
// back unchanged.
#include <string>

#include "baselib/tags/Base_Frame.h"

class NULL_Frame : public Base_Frame {
public:
  NULL_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"NULL_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override { return RawData.empty(); }

  // Clears the frame, then keeps a copy of the bytes.
  void SetRawData(std::string bytes);
  const std::string& GetRawData() const { return RawData; }
  int32_t GetDataSize() const { return static_cast<int32_t>(RawData.size()); }

protected:
  std::string RenderBody() const override { return RawData; }

private:
  std::string RawData;
};
