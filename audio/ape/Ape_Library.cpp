/*
 * Loads the codec library with dlopen and keeps its handle and function table in one state shared
 * by the whole process. Loading drops the old library, then tries the candidates in turn and
 * accepts the first that has all required functions. The state changes under its mutex, but
 * ApeLibrary hands out the table without it, so callers check IsApeLibraryLoaded first, and
 * loading or unloading must not overlap with calls through the table.
 */
#include "audio/ape/Ape_Library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>

#include "platform/ProgramFolder.h"
#include "platform/Unicode.h"

namespace {

// Handle, Functions, Loaded and LoadedPath change together; ConfiguredPath outlives an unload, so
// a later load can use it again.
struct LibraryState {
  std::mutex Lock;
  void* Handle = nullptr;
  ApeLibraryFunctions Functions;
  bool Loaded = false;
  std::u16string LoadedPath;
  std::u16string ConfiguredPath;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// Stands in for a missing VerifyFileW: the library's wide path goes to VerifyFile as UTF-8,
// the way file names are spelled on this system.
int VerifyFileThroughNarrowPath(const ApeChar* path, int* percentageDone, ApeProgressCallback progress,
                                int* killFlag, int quickVerify) {
  const auto verify = State().Functions.VerifyFile;
  if (!path || !verify) return -1;
  std::u16string wide;
  for (const ApeChar* c = path; *c; ++c) {
    const char32_t code = static_cast<char32_t>(*c);
    // Rebuilds the surrogate pairs that ToApeWidePath joined: 0x1F600 less 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00.
    if (code < 0x10000) {
      wide += static_cast<char16_t>(code);
    } else if (code <= 0x10FFFF) {
      wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += u'\uFFFD';
    }
  }
  const std::string narrow = ToUtf8(wide);
  return verify(narrow.c_str(), percentageDone, progress, killFlag, quickVerify);
}

bool IsAbsoluteRegularFile(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class Pointer>
bool Resolve(void* handle, const char* name, Pointer& target) {
  target = reinterpret_cast<Pointer>(dlsym(handle, name));
  return target != nullptr;
}

// Every function but VerifyFileW is required.
bool ResolveAll(void* handle, ApeLibraryFunctions& f) {
  // Using &= instead of && looks up every function even after one is missing.
  bool complete = true;
  complete &= Resolve(handle, "VerifyFile", f.VerifyFile);
  complete &= Resolve(handle, "FillWaveFormatEx", f.FillWaveFormatEx);
  complete &= Resolve(handle, "c_APEDecompress_Create", f.c_APEDecompress_Create);
  complete &= Resolve(handle, "c_APEDecompress_CreateW", f.c_APEDecompress_CreateW);
  complete &= Resolve(handle, "c_APEDecompress_Destroy", f.c_APEDecompress_Destroy);
  complete &= Resolve(handle, "c_APEDecompress_GetData", f.c_APEDecompress_GetData);
  complete &= Resolve(handle, "c_APEDecompress_Seek", f.c_APEDecompress_Seek);
  complete &= Resolve(handle, "c_APEDecompress_GetInfo", f.c_APEDecompress_GetInfo);
  complete &= Resolve(handle, "c_APECompress_Create", f.c_APECompress_Create);
  complete &= Resolve(handle, "c_APECompress_Destroy", f.c_APECompress_Destroy);
  complete &= Resolve(handle, "c_APECompress_Start", f.c_APECompress_Start);
  complete &= Resolve(handle, "c_APECompress_StartW", f.c_APECompress_StartW);
  complete &= Resolve(handle, "c_APECompress_AddData", f.c_APECompress_AddData);
  complete &= Resolve(handle, "c_APECompress_GetBufferBytesAvailable", f.c_APECompress_GetBufferBytesAvailable);
  complete &= Resolve(handle, "c_APECompress_LockBuffer", f.c_APECompress_LockBuffer);
  complete &= Resolve(handle, "c_APECompress_UnlockBuffer", f.c_APECompress_UnlockBuffer);
  complete &= Resolve(handle, "c_APECompress_Finish", f.c_APECompress_Finish);
  complete &= Resolve(handle, "c_APECompress_Kill", f.c_APECompress_Kill);
  if (!Resolve(handle, "VerifyFileW", f.VerifyFileW)) f.VerifyFileW = &VerifyFileThroughNarrowPath;
  return complete;
}

// The caller must hold Lock. The table is emptied because its pointers lead into code that dlclose
// may unmap.
void UnloadLocked(LibraryState& state) {
  if (state.Handle) dlclose(state.Handle);
  state.Handle = nullptr;
  state.Functions = ApeLibraryFunctions();
  state.Loaded = false;
  state.LoadedPath.clear();
}

// Tries one candidate; true when it loaded with every required function.
bool TryLoad(LibraryState& state, std::u16string_view candidate) {
  const std::string path = ToUtf8(candidate);
  // An absolute path never goes through the loader's search; anything else is refused.
  if (!IsAbsoluteRegularFile(path)) return false;
  // RTLD_NOW makes a library with unresolved symbols fail here instead of at some later call;
  // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  // Resolved into a local table, so a rejected candidate leaves the shared state untouched.
  ApeLibraryFunctions functions;
  if (!ResolveAll(handle, functions)) {
    dlclose(handle);
    return false;
  }
  state.Handle = handle;
  state.Functions = functions;
  state.Loaded = true;
  state.LoadedPath = candidate;
  return true;
}

}  // namespace

void SetApeLibraryPath(std::u16string_view path) {
  LibraryState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  state.ConfiguredPath = path;
}

bool LoadApeLibrary() {
  std::u16string configured;
  {
    // This scope must end before LoadApeLibraryFrom, which takes the same non-recursive mutex and
    // would otherwise deadlock.
    LibraryState& state = State();
    std::lock_guard<std::mutex> guard(state.Lock);
    configured = state.ConfiguredPath;
  }
  return LoadApeLibraryFrom(ProgramFolder(), configured);
}

bool LoadApeLibraryFrom(std::u16string_view programFolder, std::u16string_view configuredPath) {
  LibraryState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  // The old library goes first, so when both candidates fail, none is loaded.
  UnloadLocked(state);
  if (!programFolder.empty()) {
    std::u16string beside(programFolder);
    if (beside.back() != u'/') beside += u'/';
    beside += ApeLibraryFileName;
    if (TryLoad(state, beside)) return true;
  }
  return !configuredPath.empty() && TryLoad(state, configuredPath);
}

// Decoders and encoders should be destroyed before this: afterwards their owners can only drop the
// handles, as APE_Reader::Close does.
void UnloadApeLibrary() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  UnloadLocked(state);
}

bool IsApeLibraryLoaded() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  return state.Loaded;
}

// The reference itself stays valid, but the pointers behind it change with each load and unload,
// so they should not be kept.
const ApeLibraryFunctions& ApeLibrary() { return State().Functions; }

std::u16string ApeLibraryLoadedPath() {
  LibraryState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  return state.LoadedPath;
}
