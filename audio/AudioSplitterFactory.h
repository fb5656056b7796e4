#pragma once
// The one place that maps a file's extension to its format's splitter.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "audio/Audio_Splitter.h"
#include "baselib/files/CBinFile.h"

using SplitterFactory = std::unique_ptr<Audio_Splitter> (*)(FileIOMode readMode, int readBufferSize,
                                                             FileIOMode writeMode, int writeBufferSize);

struct AudioFormatEntry {
  std::u16string_view Extension;  // lower case, with the dot
  SplitterFactory Create;         // null while the format is not built
  int BufferSize;                 // read and write buffer of the format
  bool NeedsApeLibrary;           // offered only while the APE codec library is loaded
};

// Every extension the factory knows, in table order.
std::span<const AudioFormatEntry> AudioFormatTable();

// The extension of a path as the factory compares it: from the last '.' of the whole
// path (the dot included), lower case; empty when there is no '.' or it is too long.
std::u16string SplitterExtension(std::u16string_view path);

// The splitter for the path's extension, or null when the extension names no format that
// can be offered. libraryAvailable (when given) is false only for an APE extension while the
// APE codec library is not loaded.
std::unique_ptr<Audio_Splitter> CreateSplitter(std::u16string_view path, FileIOMode readMode, FileIOMode writeMode,
                                               bool* libraryAvailable);
