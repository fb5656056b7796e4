#pragma once
class TGeneri;

// The custom genres editor's texts (section GenreForm).
void ApplyTexts(TGeneri* window);
