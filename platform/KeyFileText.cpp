/*
 * Cuts key-file text into lines and looks values up in them. One forward pass carries the current
 * group along, so each line records the group it stands in, and the lookup then needs no state
 * beyond the lines. Text and Ending together give back each line unchanged, which lets a caller
 * rebuild the file.
 */
#include "platform/KeyFileText.h"

namespace {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<KeyFileLine> SplitKeyFile(std::string_view text) {
  std::vector<KeyFileLine> lines;
  std::string_view group;
  while (!text.empty()) {
    KeyFileLine line;
    const size_t end = text.find('\n');
    std::string_view whole = end == std::string_view::npos ? text : text.substr(0, end + 1);
    text.remove_prefix(whole.size());
    size_t ending = whole.ends_with('\n') ? 1 : 0;
    // A CR belongs to the line end only before an LF or at the very end of the text; elsewhere it
    // stays in Text.
    if (whole.size() > ending && whole[whole.size() - ending - 1] == '\r' && (ending == 1 || text.empty())) ++ending;
    line.Text = whole.substr(0, whole.size() - ending);
    line.Ending = whole.substr(whole.size() - ending);
    const std::string_view trimmed = Trim(line.Text);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      group = trimmed.substr(1, trimmed.size() - 2);
      line.IsHeader = true;
    } else if (!trimmed.empty() && trimmed.front() != '#') {
      // The first "=" splits, so "a=b=c" has key "a" and value "b=c".
      const size_t equals = trimmed.find('=');
      if (equals != std::string_view::npos) {
        line.Key = Trim(trimmed.substr(0, equals));
        line.Value = Trim(trimmed.substr(equals + 1));
        line.IsEntry = !line.Key.empty();
      }
    }
    line.Group = group;
    lines.push_back(line);
  }
  return lines;
}

std::optional<std::string_view> ReadKeyFileValue(const std::vector<KeyFileLine>& lines, std::string_view group,
                                                 std::string_view key) {
  std::optional<std::string_view> value;
  for (const KeyFileLine& line : lines) {
    // No early exit: a later match overwrites an earlier one.
    if (line.IsEntry && line.Group == group && line.Key == key) value = line.Value;
  }
  return value;
}
