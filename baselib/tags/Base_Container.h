#pragma once
// The buffer into which a tag or an ID3v2 frame renders its file form. The rendering is
// made lazily by PrepareData and kept until the contents change (FreeData).
#include <cstdint>
#include <memory>

class TextLine;

class Base_Container {
public:
  static constexpr int32_t GrowthStep = 16384;

  Base_Container() = default;
  Base_Container(const Base_Container&) = delete;
  Base_Container& operator=(const Base_Container&) = delete;
  virtual ~Base_Container() = default;

  // Appends the human-readable report rows of the contents; a null out does nothing.
  virtual void PrintInfo(TextLine* out) const = 0;
  // Frees the contents and the rendering: back to the constructed state.
  virtual void Clear() = 0;
  // True when there is nothing to write.
  virtual bool IsEmpty() const = 0;
  // Renders the contents into the buffer in the format's file form and sets Prepared.
  virtual void PrepareData() = 0;

  // Appends len bytes; nothing for a null src or len <= 0. When the buffer cannot grow
  // (memory, or more than 2^31 - 1 bytes) nothing is appended and the rendering is marked
  // broken: it then reads as absent until FreeData, so it is never written half.
  void AppendData(const void* src, int32_t len);
  // Frees the rendering; Prepared, DataLength and DataCapacity become 0.
  void FreeData();

  // The rendered bytes, visible only while Prepared is set and DataLength is not 0;
  // otherwise null and 0.
  const uint8_t* GetData() const;
  int32_t GetDataLength() const;
  int32_t GetDataCapacity() const { return DataCapacity; }
  bool IsPrepared() const { return Prepared != 0; }

protected:
  // Grows the capacity in one step to hold total bytes (a multiple of GrowthStep), so
  // that a large rendering made of many small appends is not copied again and again.
  void ReserveData(int64_t total);

  std::unique_ptr<uint8_t[]> Data;
  int32_t DataLength = 0;
  int32_t DataCapacity = 0;  // always a multiple of GrowthStep
  uint8_t Prepared = 0;
  bool DataBroken = false;   // an append failed since the last FreeData
};
