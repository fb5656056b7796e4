#pragma once
// The named file masks (FileMasks in AppValues.h): their storage in the settings group
// "FileMask", the operations behind the main window's add, modify and delete buttons,
// and the filling of a mask list.
#include <string_view>

#include "sheetwork/split/TrackNaming.h"

class QComboBox;
class QWidget;
class TMyRegistry;
struct FileMaskList;

inline constexpr std::u16string_view DefaultMaskName = u"Default";
// More stored masks than this mean a damaged count, which must not stall the start.
inline constexpr int MaxStoredMasks = 10000;

// The masks a store holds; the one default mask when it holds none, when its count is
// negative or above MaxStoredMasks, or when there is no store.
FileMaskList ReadFileMasks(const TMyRegistry* store);
// Writes the count and every name and text; nothing for an empty list.
void WriteFileMasks(TMyRegistry& store, const FileMaskList& masks);

// Start and exit: FileMasks from and to the group "FileMask".
void LoadFileMasks();
void SaveFileMasks();

// Runs the mask editor; on OK the new mask is appended (true).
bool AddFileMask(QWidget* owner);
// Runs the mask editor on mask `index`; on OK it is replaced (true). False at once for
// an index outside the list.
bool ModifyFileMask(QWidget* owner, int index);
// Asks MaskDel; on Yes mask `index` is removed (true). False at once for an index
// outside the list.
bool DeleteFileMask(QWidget* owner, int index);

// One item "name: text" per mask, in order; `index` is selected when it names an item,
// else nothing is.
void FillMaskCombo(QComboBox* combo, int index);
