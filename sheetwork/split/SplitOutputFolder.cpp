/*
 * Works out a starting folder from the configuration, then lets the chooser replace it unless a
 * fixed folder is used without asking.
 */
#include "sheetwork/split/SplitOutputFolder.h"

#include "sheetwork/split/OutputPath.h"
#include "sheetwork/split/SplitChoices.h"

std::optional<std::u16string> PickOutputFolder(const SplitChoices& choices, std::u16string_view lastFolder,
                                               std::u16string_view sheetFolder, const ChooseOutputFolder& choose) {
  const ConfigValues& config = choices.Config.Values;
  std::u16string folder;
  // DirPath is tested first, so it wins when DirLast is set too.
  if (config.DirPath)
    folder = FixedOutputFolder(config.DirPathValue, sheetFolder);
  else if (config.DirLast)
    folder = ExistingOutputFolder(lastFolder, sheetFolder);
  else
    folder = WithTrailingSeparator(sheetFolder);
  if (config.DirPath && !config.DirPathAsk) return folder;
  // Without a chooser the caller gets nothing, just as after a cancel.
  if (!choose) return std::nullopt;
  const std::optional<std::u16string> chosen = choose(folder);
  if (!chosen) return std::nullopt;
  return WithTrailingSeparator(*chosen);
}
