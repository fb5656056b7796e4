/*
 * Chooses a splitter for a path by looking its extension up in a fixed table. CreateSplitter
 * normalises the extension through SplitterExtension, takes the first row that matches and calls
 * that row's factory with the row's buffer size. The caller gets null for every failure handled
 * here, and libraryAvailable sets the lack of the APE library apart from the rest.
 */
#include "audio/AudioSplitterFactory.h"

#include <new>

#include "audio/ape/APE_Splitter.h"
#include "audio/ape/Ape_Library.h"
#include "audio/flac/FLAC_Splitter.h"
#include "audio/mp3/MP3_Splitter.h"
#include "audio/mpc/MPC_Splitter.h"
#include "audio/ogg/OGG_Splitter.h"
#include "audio/tta/TTA_Splitter.h"
#include "audio/wave/WAVE_Splitter.h"
#include "audio/wma/WMA_Splitter.h"
#include "audio/wv/WV_Splitter.h"
#include "baselib/StringHelpers.h"

namespace {

// A format joins by adding its rows; a row without a factory gives no splitter yet.
constexpr AudioFormatEntry FormatTable[] = {
    {u".mp3", &MP3_Splitter::Create, MP3_Splitter::BufferSize, false},
    {u".mp2", &MP3_Splitter::Create, MP3_Splitter::BufferSize, false},
    {u".mp1", &MP3_Splitter::Create, MP3_Splitter::BufferSize, false},
    {u".wav", &WAVE_Splitter::Create, WAVE_Splitter::BufferSize, false},
    {u".wave", &WAVE_Splitter::Create, WAVE_Splitter::BufferSize, false},
    {u".fla", &FLAC_Splitter::Create, FLAC_Splitter::BufferSize, false},
    {u".flac", &FLAC_Splitter::Create, FLAC_Splitter::BufferSize, false},
    {u".ape", &APE_Splitter::Create, APE_Splitter::BufferSize, true},
    {u".mac", &APE_Splitter::Create, APE_Splitter::BufferSize, true},
    {u".mpc", &MPC_Splitter::Create, MPC_Splitter::BufferSize, false},
    {u".ogg", &OGG_Splitter::Create, OGG_Splitter::BufferSize, false},
    {u".oga", &OGG_Splitter::Create, OGG_Splitter::BufferSize, false},
    {u".wma", &WMA_Splitter::Create, WMA_Splitter::BufferSize, false},
    {u".asf", &WMA_Splitter::Create, WMA_Splitter::BufferSize, false},
    {u".tta", &TTA_Splitter::Create, TTA_Splitter::BufferSize, false},
    {u".wv", &WV_Splitter::Create, WV_Splitter::BufferSize, false},
};

// The dot counts too: 63 characters after it still pass, 64 do not.
constexpr size_t MaxExtensionLength = 64;

}  // namespace

std::span<const AudioFormatEntry> AudioFormatTable() { return FormatTable; }

std::u16string SplitterExtension(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  // The dot is sought in the whole path, not just the file name: "a.b/song" gives ".b/song", which
  // matches no row.
  if (dot == std::u16string_view::npos || path.size() - dot > MaxExtensionLength) return {};
  std::u16string extension(path.substr(dot));
  LowerCaseText(extension);
  return extension;
}

std::unique_ptr<Audio_Splitter> CreateSplitter(std::u16string_view path, FileIOMode readMode, FileIOMode writeMode,
                                               bool* libraryAvailable) {
  // Set before any return, so that only the APE branch below can turn it false.
  if (libraryAvailable) *libraryAvailable = true;
  const std::u16string extension = SplitterExtension(path);
  if (extension.empty()) return nullptr;
  for (const AudioFormatEntry& entry : FormatTable) {
    // An exact comparison, which works because both the rows and the normalised extension are
    // lower case with the dot; a new row must keep to that.
    if (entry.Extension != extension) continue;
    if (entry.NeedsApeLibrary && !IsApeLibraryLoaded()) {
      if (libraryAvailable) *libraryAvailable = false;
      return nullptr;
    }
    if (!entry.Create) return nullptr;
    try {
      // One size serves for both the read and the write buffer.
      return entry.Create(readMode, entry.BufferSize, writeMode, entry.BufferSize);
    } catch (const std::bad_alloc&) {
      // Running out of memory becomes null, like an unknown format; other exceptions pass on to
      // the caller.
      return nullptr;
    }
  }
  return nullptr;
}
