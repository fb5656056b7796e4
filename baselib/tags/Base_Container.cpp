#include "baselib/tags/Base_Container.h"

#include <cstring>
#include <limits>
#include <new>

namespace {
constexpr int64_t MaxRendering = std::numeric_limits<int32_t>::max();
}

void Base_Container::ReserveData(int64_t total) {
  if (DataBroken || total <= DataCapacity) return;
  if (total > MaxRendering) {
    DataBroken = true;
    return;
  }
  // Round up to whole steps; the last step may end above 2^31 - 1, so cap it there in a
  // 64-bit sum and keep the capacity an exact multiple by dropping the step if it overflows.
  int64_t capacity = (total + GrowthStep - 1) / GrowthStep * GrowthStep;
  if (capacity > MaxRendering) capacity = MaxRendering / GrowthStep * GrowthStep;
  if (capacity < total) {
    DataBroken = true;
    return;
  }
  std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (!grown) {
    DataBroken = true;
    return;
  }
  if (DataLength > 0) std::memcpy(grown.get(), Data.get(), static_cast<size_t>(DataLength));
  Data = std::move(grown);
  DataCapacity = static_cast<int32_t>(capacity);
}

void Base_Container::AppendData(const void* src, int32_t len) {
  if (src == nullptr || len <= 0 || DataBroken) return;
  ReserveData(static_cast<int64_t>(DataLength) + len);
  if (DataBroken) return;
  std::memcpy(Data.get() + DataLength, src, static_cast<size_t>(len));
  DataLength += len;
}

void Base_Container::FreeData() {
  Data.reset();
  DataLength = 0;
  DataCapacity = 0;
  Prepared = 0;
  DataBroken = false;
}

const uint8_t* Base_Container::GetData() const {
  if (!Prepared || DataBroken || !Data || DataLength == 0) return nullptr;
  return Data.get();
}

int32_t Base_Container::GetDataLength() const {
  return GetData() ? DataLength : 0;
}
