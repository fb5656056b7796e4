/*
 * Looks up a level's adaptive filters; levels below 1000 or above 5000 take the nearest end's
 * list.
 */
#include "apecodec/ApeLayout.h"

#include <algorithm>

namespace apecodec {

const std::vector<ApeFilterStage>& ApeLevelFilters(int level) {
  static const std::vector<ApeFilterStage> stages[5] = {
      {}, {{16, 11}}, {{64, 11}}, {{32, 10}, {256, 13}}, {{16, 11}, {256, 13}, {1280, 15}}};
  return stages[std::clamp(level / 1000, 1, 5) - 1];
}

}  // namespace apecodec
