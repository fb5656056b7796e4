// Fuzzes the freedesktop key-file texts of the cue association: reading the default of
// a mimeapps.list, setting it in place, and the desktop-entry string escapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DesktopEntryText.h"
#include "platform/KeyFileText.h"
#include "platform/MimeAppsList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view mime = "application/x-cue";
  constexpr std::string_view id = "Korvalin.file.desktop";

  (void)DefaultApplicationsOf(text, mime);
  for (const KeyFileLine& line : SplitKeyFile(text)) {
    if (line.Text.find('\n') != std::string_view::npos) __builtin_trap();
  }

  // After setting, the list names exactly our entry, and setting again changes nothing.
  const std::string set = WithDefaultApplication(text, mime, id);
  const auto ids = DefaultApplicationsOf(set, mime);
  if (!ids || ids->size() != 1 || ids->front() != id) __builtin_trap();
  if (WithDefaultApplication(set, mime, id) != set) __builtin_trap();
  // Every other line stays, in its order.
  const auto before = SplitKeyFile(text);
  const auto after = SplitKeyFile(set);
  size_t next = 0;
  for (const KeyFileLine& line : before) {
    if (line.IsEntry && line.Group == "Default Applications" && line.Key == mime) continue;
    while (next < after.size() && (after[next].Text != line.Text || after[next].IsHeader != line.IsHeader)) ++next;
    if (next == after.size()) __builtin_trap();
    ++next;
  }

  if (UnescapeDesktopString(EscapeDesktopString(text)) != text) __builtin_trap();
  const std::string quoted = QuoteExecArgument(text);
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') __builtin_trap();
  return 0;
}
