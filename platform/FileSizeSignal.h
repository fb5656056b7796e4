#pragma once
// A write past the file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, which ends the process
// unless it is ignored. Ignored, the write fails with EFBIG like on a full disk, and the
// file's writer reports it.
void IgnoreFileSizeSignal();
