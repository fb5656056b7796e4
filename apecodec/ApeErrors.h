#pragma once
// The library's result codes: 0 is success, everything else a failure.
namespace apecodec {

enum ApeError : int {
  ApeSuccess = 0,
  ApeErrorOpeningFile = 1000,     // the path cannot be opened or read
  ApeErrorReadingFile = 1001,     // the file ended or failed while reading
  ApeErrorInvalidFile = 1002,     // no APE file this library can decode
  ApeErrorDecodingFrame = 1003,   // a frame is damaged (its CRC or its data)
  ApeErrorChecksum = 1004,        // the file's stored MD5 does not match
  ApeErrorBadParameter = 1005,    // a null handle, a bad path or a block outside the file
  ApeErrorOutOfMemory = 1006,
  ApeErrorUserStopped = 1007,     // the kill flag was set
  ApeErrorNotAvailable = 1008,    // a function this version of the library does not have
  ApeErrorWritingFile = 1009,     // the output file cannot be created or written
  ApeErrorTooMuchData = 1010,     // more audio than the file or the caller's size allows
};

}  // namespace apecodec
