#pragma once
class TEditDisk;

// The disc editor's texts (section EditDiskForm).
void ApplyTexts(TEditDisk* window);
