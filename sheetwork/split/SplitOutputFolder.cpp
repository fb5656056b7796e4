#include "sheetwork/split/SplitOutputFolder.h"

#include "sheetwork/split/OutputPath.h"
#include "sheetwork/split/SplitChoices.h"

std::optional<std::u16string> PickOutputFolder(const SplitChoices& choices, std::u16string_view lastFolder,
                                               std::u16string_view sheetFolder, const ChooseOutputFolder& choose) {
  std::u16string folder;
  if (choices.DirPath)
    folder = FixedOutputFolder(choices.DirPathValue, sheetFolder);
  else if (choices.DirLast)
    folder = ExistingOutputFolder(lastFolder, sheetFolder);
  else
    folder = WithTrailingSeparator(sheetFolder);
  if (choices.DirPath && !choices.DirPathAsk) return folder;
  if (!choose) return std::nullopt;
  const std::optional<std::u16string> chosen = choose(folder);
  if (!chosen) return std::nullopt;
  return WithTrailingSeparator(*chosen);
}
