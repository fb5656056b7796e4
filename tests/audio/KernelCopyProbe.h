#pragma once
// While a probe lives, the byte files' kernel copy goes through it: it counts the calls,
// and a refusing probe fails each one as a file system that cannot copy between two files
// does (EXDEV), so the writers fall back to their buffered copy. One probe at a time.
namespace testsupport {

class KernelCopyProbe {
public:
  explicit KernelCopyProbe(bool refuse);
  ~KernelCopyProbe();
  KernelCopyProbe(const KernelCopyProbe&) = delete;
  KernelCopyProbe& operator=(const KernelCopyProbe&) = delete;

  // Calls since the probe was made, refused ones included.
  int Calls() const;
};

}  // namespace testsupport
