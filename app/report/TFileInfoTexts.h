#pragma once
class TFileInfo;

// The file report window's texts (section FileInfoForm, the stop button's from Shared),
// then its reading order.
void ApplyTexts(TFileInfo* window);
