/*
 * Swaps the writer's kernel copy for a plain function, which has no probe object to reach, so the
 * count is file-wide.
 */
#include "tests/audio/KernelCopyProbe.h"

#include <atomic>
#include <cerrno>

#include "baselib/files/BackendBinFileWriter.h"

namespace testsupport {
namespace {

// Atomic, so copies running on several threads lose no count.
std::atomic<int> calls{0};

ssize_t Counted(int in, loff_t* inAt, int out, loff_t* outAt, size_t length, unsigned flags) {
  ++calls;
  return copy_file_range(in, inAt, out, outAt, length, flags);
}

ssize_t Refused(int, loff_t*, int, loff_t*, size_t, unsigned) {
  ++calls;
  errno = EXDEV;
  return -1;
}

}  // namespace

KernelCopyProbe::KernelCopyProbe(bool refuse) {
  // Zeroed before the swap, or a call already counted could be wiped.
  calls = 0;
  BackendBinFileWriter::ReplaceKernelCopy(refuse ? &Refused : &Counted);
}

KernelCopyProbe::~KernelCopyProbe() { BackendBinFileWriter::ReplaceKernelCopy(nullptr); }

int KernelCopyProbe::Calls() const { return calls; }

}  // namespace testsupport
