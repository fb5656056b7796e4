#pragma once
#include <filesystem>

#include "baselib/files/FileBackend.h"

// Opens `path` for the access as a descriptor, or returns -1. Folders are refused, and
// opening never blocks: a named pipe without a writer opens empty for reading, one
// without a reader refuses writing.
int OpenDescriptor(const std::filesystem::path& path, FileBackend::Access access);
