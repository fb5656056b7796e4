// CBinFileWriter::CopyFrom between every reader kind and every writer kind: positions,
// windows, the source's end and a full disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

// The first term repeats every 256 bytes; the second adds one per 1024-byte block, so a copy taken
// from a neighbouring block shows. Offset 0 holds 0 and offset 1024 holds 1.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 10));
  return bytes;
}

const FileIOMode Modes[] = {FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered};

TEST(BinFileCopy, EveryReaderToEveryWriter) {
  TempDir dir;
  // This is 1048576 + 333 bytes, so the source does not end on a 4096-byte window boundary.
  const std::vector<uint8_t> source = Pattern(1 << 20 | 333);
  testsupport::WriteBytes(dir / "in.bin", source);
  for (FileIOMode readMode : Modes) {
    for (FileIOMode writeMode : Modes) {
      SCOPED_TRACE(std::to_string(readMode) + " -> " + std::to_string(writeMode));
      auto reader = CreateBinFileReader(readMode, 4096);
      auto writer = CreateBinFileWriter(writeMode, 4096);
      ASSERT_TRUE(reader->Open(dir.u16("in.bin"), false));
      ASSERT_TRUE(writer->Open(dir.u16("out.bin"), false));
      // Both sides start off a window boundary: the reader goes from 1000 to 301000, the writer
      // from 10 to 300010.
      ASSERT_TRUE(reader->Seek(1000, 0));
      uint8_t header[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
      ASSERT_EQ(writer->Write(header, 10), 10);
      EXPECT_EQ(writer->CopyFrom(*reader, 300000), 300000);
      EXPECT_EQ(reader->Tell(), 301000);
      EXPECT_EQ(writer->Tell(), 300010);
      uint8_t next[4];
      ASSERT_EQ(reader->Read(next, 4), 4);
      EXPECT_EQ(std::vector<uint8_t>(next, next + 4), std::vector<uint8_t>(source.begin() + 301000, source.begin() + 301004));
      // Plain reads and writes must carry on exactly where the copy left both files.
      ASSERT_EQ(writer->Write(next, 4), 4);
      // More than is left: the rest of the source.
      ASSERT_TRUE(reader->Seek(-100, 2));
      EXPECT_EQ(writer->CopyFrom(*reader, 5000), 100);
      EXPECT_TRUE(reader->IsEOF());
      // The header rewritten in place, as a splitter completes its output.
      header[0] = 99;
      ASSERT_TRUE(writer->Seek(0, 0));
      ASSERT_EQ(writer->Write(header, 1), 1);
      EXPECT_TRUE(writer->Close());

      // Expected are the header, the copied run plus the four bytes passed on by hand (1000 to
      // 301004), then the last 100 bytes.
      std::vector<uint8_t> expected(header, header + 10);
      expected.insert(expected.end(), source.begin() + 1000, source.begin() + 301004);
      expected.insert(expected.end(), source.end() - 100, source.end());
      EXPECT_EQ(testsupport::ReadBytes(dir / "out.bin"), expected);
    }
  }
}

TEST(BinFileCopy, FullDiskMakesCloseFail) {
  TempDir dir;
  testsupport::WriteBytes(dir / "in.bin", Pattern(200000));
  for (FileIOMode mode : Modes) {
    SCOPED_TRACE(mode);
    auto reader = CreateBinFileReader(mode, 4096);
    auto writer = CreateBinFileWriter(mode, 4096);
    ASSERT_TRUE(reader->Open(dir.u16("in.bin"), false));
    if (!writer->Open(u"/dev/full", false)) continue;
    // The count is not checked, because a buffered writer may notice the full device only when it
    // flushes. Close has to report the failure for every kind.
    writer->CopyFrom(*reader, 200000);
    EXPECT_FALSE(writer->Close());
  }
}

}  // namespace
