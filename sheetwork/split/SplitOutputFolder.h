#pragma once
// The output folder of a split, by the configuration's choice: the sheet's folder, the
// folder of the last split (or the nearest existing folder above it), or a fixed folder;
// then the folder chooser, starting there, unless a fixed folder is used without asking.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SplitChoices;

// Shows the folder chooser starting at a folder; the chosen folder, or nothing on cancel.
using ChooseOutputFolder = std::function<std::optional<std::u16string>(const std::u16string& start)>;

// The folder, ending with '/'; nothing when the user cancelled the chooser.
std::optional<std::u16string> PickOutputFolder(const SplitChoices& choices, std::u16string_view lastFolder,
                                               std::u16string_view sheetFolder, const ChooseOutputFolder& choose);
