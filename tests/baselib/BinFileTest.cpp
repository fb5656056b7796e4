/*
 * Holds the four kinds of byte file to one behaviour, whether they go through stdio or POSIX
 * calls, buffered or not. A table of steps and long random runs perform operations on a real file
 * and on an in-memory model, then compare the results and the bytes left on disk. Separate tests
 * cover reopening, refused opens, pipes, full devices, reserved space and offsets beyond 4 GiB. A
 * second suite runs on the buffered kinds alone and looks at what their window still holds before
 * it is written out.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "baselib/files/ReserveSpace.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

// Small enough that a 1000-byte file spans four windows: 0-299, 300-599, 600-899 and 900-999.
constexpr int kWindow = 300;

// The XOR with the higher bits keeps 256-byte blocks from being alike: byte 0 is 3, while byte 256
// is 2.
uint8_t PatternByte(int64_t i) { return static_cast<uint8_t>((i * 7 + 3) ^ (i >> 8)); }

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = PatternByte(static_cast<int64_t>(i));
  return bytes;
}

// What a byte file should do, kept in memory.
struct ModelFile {
  std::vector<uint8_t> data;
  int64_t position = 0;
  bool append = false;

  // Gives what is left when asked for more: at position 900 of 1000, a request for 500 returns
  // 100. Seek and Write keep position within 0 and the data's size, so the copy never starts
  // outside it.
  int64_t Read(uint8_t* out, int64_t n) {
    const int64_t got = std::max<int64_t>(0, std::min<int64_t>(n, static_cast<int64_t>(data.size()) - position));
    std::copy_n(data.begin() + position, got, out);
    position += got;
    return got;
  }
  // In append mode the position jumps to the end first, whatever Seek did before. Otherwise the
  // data grows only by the overhang: 30 bytes written at 90 of 100 make 120.
  void Write(const uint8_t* in, int64_t n) {
    if (append) position = static_cast<int64_t>(data.size());
    if (position + n > static_cast<int64_t>(data.size())) data.resize(position + n);
    std::copy_n(in, n, data.begin() + position);
    position += n;
  }
  // Landing exactly on the end is allowed, one byte beyond it is not. A refused seek leaves the
  // position alone.
  bool Seek(int64_t offset, int whence) {
    if (whence < 0 || whence > 2) return false;
    const int64_t base = whence == 0 ? 0 : whence == 1 ? position : static_cast<int64_t>(data.size());
    int64_t target;
    // Offsets such as INT64_MAX from position 1000 would overflow, which is undefined for signed
    // integers, so the checked addition turns them into a refusal.
    if (__builtin_add_overflow(base, offset, &target)) return false;
    if (target < 0 || target > static_cast<int64_t>(data.size())) return false;
    position = target;
    return true;
  }
};

// One step of a byte-file case: the operation, its arguments and the result it must give.
struct Step {
  // For Read and Write, a is the byte count and expect the count returned. For Seek, a is the
  // offset, b the origin (0 start, 1 current, 2 end) and expect is 1 when accepted. Eof and Close
  // expect 0 or 1; Tell and Size expect the number itself.
  enum Op { Read, Write, Seek, Tell, Eof, Size, Close } op;
  int64_t a = 0;
  int b = 0;
  int64_t expect = 0;
};

// An initialSize of SIZE_MAX means that no file exists before Open, which differs from 0, an
// existing empty file.
struct FileCase {
  const char* name;
  bool writer;
  bool append;
  size_t initialSize;  // pattern bytes in the file before Open
  std::vector<Step> steps;
};

const std::vector<FileCase>& FileCases() {
  using S = Step;
  // The table fixes rules that the model alone would not show. Eof is true as soon as the position
  // reaches the size, without a failed read first. A closed file gives Tell -1, Size 0 and Eof
  // true, and closing it again succeeds. Writes of zero or fewer bytes return 0 and change
  // nothing.
  static const std::vector<FileCase> cases = {
      {"reader on an empty file", false, false, 0,
       {{S::Eof, 0, 0, 1}, {S::Read, 10, 0, 0}, {S::Tell, 0, 0, 0}, {S::Size, 0, 0, 0}}},
      {"reader near the end of the file", false, false, 1000,
       {{S::Seek, 900, 0, 1}, {S::Tell, 0, 0, 900}, {S::Read, 500, 0, 100}, {S::Eof, 0, 0, 1}, {S::Read, 1, 0, 0}}},
      {"reader across several windows", false, false, 1000,
       {{S::Read, 1, 0, 1}, {S::Read, 999, 0, 999}, {S::Eof, 0, 0, 1}, {S::Seek, 299, 0, 1}, {S::Read, 2, 0, 2},
        {S::Seek, 0, 0, 1}, {S::Read, 1000, 0, 1000}}},
      {"reader walking backwards from the end", false, false, 1000,
       {{S::Seek, -128, 2, 1}, {S::Read, 128, 0, 128}, {S::Seek, -256, 1, 1}, {S::Read, 128, 0, 128},
        {S::Seek, -10, 2, 1}, {S::Read, 4, 0, 4}, {S::Seek, 0, 0, 1}, {S::Read, 3, 0, 3}, {S::Tell, 0, 0, 3}}},
      {"seek bounds", false, false, 1000,
       {{S::Seek, 1000, 0, 1}, {S::Eof, 0, 0, 1}, {S::Tell, 0, 0, 1000}, {S::Seek, 1001, 0, 0}, {S::Tell, 0, 0, 1000},
        {S::Seek, -1, 0, 0}, {S::Seek, 5, 0, 1}, {S::Seek, -6, 1, 0}, {S::Seek, -5, 1, 1}, {S::Tell, 0, 0, 0},
        {S::Seek, 1, 2, 0}, {S::Seek, 0, 2, 1}, {S::Tell, 0, 0, 1000}, {S::Seek, 0, 3, 0}, {S::Seek, INT64_MAX, 1, 0},
        {S::Seek, INT64_MIN, 1, 0}, {S::Tell, 0, 0, 1000}, {S::Eof, 0, 0, 1}}},
      {"reader of a window-sized file", false, false, 300,
       {{S::Read, 300, 0, 300}, {S::Eof, 0, 0, 1}, {S::Seek, 150, 0, 1}, {S::Read, 300, 0, 150}}},
      {"reader closed", false, false, 10,
       {{S::Close, 0, 0, 1}, {S::Read, 5, 0, 0}, {S::Tell, 0, 0, -1}, {S::Eof, 0, 0, 1}, {S::Seek, 0, 0, 0},
        {S::Size, 0, 0, 0}, {S::Close, 0, 0, 1}}},
      {"writer: whole output in the window, then the header rewritten", true, false, 0,
       {{S::Write, 200, 0, 200}, {S::Seek, 0, 0, 1}, {S::Write, 44, 0, 44}, {S::Size, 0, 0, 200},
        {S::Tell, 0, 0, 44}, {S::Close, 0, 0, 1}}},
      {"writer: header rewritten after several windows", true, false, 0,
       {{S::Write, 1000, 0, 1000}, {S::Write, 1, 0, 1}, {S::Seek, 0, 0, 1}, {S::Write, 44, 0, 44},
        {S::Size, 0, 0, 1001}, {S::Close, 0, 0, 1}}},
      {"writer: seeks back out of its window and writes", true, false, 0,
       {{S::Write, 700, 0, 700}, {S::Seek, 10, 0, 1}, {S::Write, 20, 0, 20}, {S::Seek, 0, 2, 1},
        {S::Write, 500, 0, 500}, {S::Seek, 650, 0, 1}, {S::Write, 100, 0, 100}, {S::Size, 0, 0, 1200},
        {S::Close, 0, 0, 1}}},
      {"writer: overwrite inside and past the end", true, false, 0,
       {{S::Write, 100, 0, 100}, {S::Seek, 90, 0, 1}, {S::Write, 30, 0, 30}, {S::Size, 0, 0, 120},
        {S::Tell, 0, 0, 120}, {S::Eof, 0, 0, 1}, {S::Seek, 121, 0, 0}, {S::Seek, -120, 1, 1}, {S::Eof, 0, 0, 0},
        {S::Close, 0, 0, 1}}},
      {"writer truncates an existing file", true, false, 500, {{S::Size, 0, 0, 0}, {S::Write, 5, 0, 5}, {S::Close, 0, 0, 1}}},
      {"writer: long runs larger than the window", true, false, 0,
       {{S::Write, 5000, 0, 5000}, {S::Seek, 123, 0, 1}, {S::Write, 4000, 0, 4000}, {S::Size, 0, 0, 5000},
        {S::Close, 0, 0, 1}}},
      {"append: every write lands at the end", true, true, 100,
       {{S::Tell, 0, 0, 100}, {S::Size, 0, 0, 100}, {S::Write, 10, 0, 10}, {S::Size, 0, 0, 110}, {S::Seek, 0, 0, 1},
        {S::Tell, 0, 0, 0}, {S::Write, 5, 0, 5}, {S::Tell, 0, 0, 115}, {S::Seek, 50, 0, 1}, {S::Write, 400, 0, 400},
        {S::Size, 0, 0, 515}, {S::Close, 0, 0, 1}}},
      {"append to a missing file", true, true, SIZE_MAX, {{S::Size, 0, 0, 0}, {S::Write, 7, 0, 7}, {S::Close, 0, 0, 1}}},
      {"writer: refused arguments", true, false, 0,
       {{S::Write, 0, 0, 0}, {S::Write, -5, 0, 0}, {S::Size, 0, 0, 0}, {S::Seek, 1, 0, 0}, {S::Close, 0, 0, 1},
        {S::Write, 5, 0, 0}, {S::Tell, 0, 0, -1}}},
  };
  return cases;
}

// GoogleTest builds a new fixture for each test and mode, so every run starts with its own
// temporary folder.
class BinFileModes : public ::testing::TestWithParam<FileIOMode> {
protected:
  std::unique_ptr<CBinFileReader> MakeReader() { return CreateBinFileReader(GetParam(), kWindow); }
  std::unique_ptr<CBinFileWriter> MakeWriter() { return CreateBinFileWriter(GetParam(), kWindow); }
  TempDir dir;
};

// These become the last part of the test names, as in AllModes/BinFileModes.CaseTable/Posix.
// GoogleTest requires them to be unique within a suite and free of spaces and punctuation.
std::string ModeName(const ::testing::TestParamInfo<FileIOMode>& info) {
  switch (info.param) {
    case FileIO_Stdio: return "Stdio";
    case FileIO_StdioBuffered: return "StdioBuffered";
    case FileIO_Posix: return "Posix";
    case FileIO_PosixBuffered: return "PosixBuffered";
    default: return "Other";
  }
}

// Results are checked against the table's numbers, while the model supplies the bytes that reads
// must return and the contents the file must have at the end.
TEST_P(BinFileModes, CaseTable) {
  // Numbers the files and also drives the written byte values. It grows with each written byte and
  // once per case, so paths skip numbers but never repeat.
  int fill = 0;
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string("case") + std::to_string(fill));
    ModelFile model;
    if (c.initialSize != SIZE_MAX) {
      model.data = Pattern(c.initialSize);
      testsupport::WriteBytes(path, model.data);
    }
    std::unique_ptr<CBinFileReader> reader;
    std::unique_ptr<CBinFileWriter> writer;
    CBinFile* file;
    if (c.writer) {
      writer = MakeWriter();
      file = writer.get();
      // Opening for writing without append empties the file, so the bytes just put on disk must
      // vanish from the model too.
      if (!c.append) model.data.clear();
      model.append = c.append;
      model.position = c.append ? static_cast<int64_t>(model.data.size()) : 0;
    } else {
      reader = MakeReader();
      file = reader.get();
    }
    ASSERT_TRUE(file->Open(testsupport::U16(path.string()), c.append));
    EXPECT_EQ(file->Path, testsupport::U16(path.string()));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (s.op) {
        case Step::Read: {
          // At least one element, so that data() points at real storage even for a count of zero
          // or less.
          std::vector<uint8_t> got(std::max<int64_t>(s.a, 1)), want(got.size());
          EXPECT_EQ(reader->Read(got.data(), static_cast<int>(s.a)), s.expect);
          // The model knows nothing of closing and would still return bytes, so a closed file
          // counts as 0 here.
          const int64_t n = file->IsOpen ? model.Read(want.data(), std::max<int64_t>(s.a, 0)) : 0;
          EXPECT_EQ(n, s.expect) << "the model disagrees with the table";
          EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, want.begin()));
          break;
        }
        case Step::Write: {
          std::vector<uint8_t> bytes(std::max<int64_t>(s.a, 1));
          // Cycles through 50 values from 0x40 to 0x71, so neighbouring bytes differ and a shifted
          // write shows up in the final comparison.
          for (auto& b : bytes) b = static_cast<uint8_t>(0x40 + (++fill % 50));
          const bool open = file->IsOpen;
          EXPECT_EQ(writer->Write(bytes.data(), static_cast<int>(s.a)), s.expect);
          // Writes that the file must refuse are kept from the model, so the final comparison also
          // proves that they left no trace.
          if (open && s.a > 0) model.Write(bytes.data(), s.a);
          break;
        }
        case Step::Seek: {
          EXPECT_EQ(file->Seek(s.a, s.b), s.expect != 0);
          if (file->IsOpen) model.Seek(s.a, s.b);
          break;
        }
        case Step::Tell: EXPECT_EQ(file->Tell(), s.expect); break;
        case Step::Eof: EXPECT_EQ(file->IsEOF(), s.expect != 0); break;
        case Step::Size:
          EXPECT_EQ(file->Size, s.expect);
          EXPECT_EQ(file->GetSize(), s.expect);
          break;
        case Step::Close:
          EXPECT_EQ(file->Close(), s.expect != 0);
          EXPECT_FALSE(file->IsOpen);
          EXPECT_TRUE(file->Path.empty());
          EXPECT_EQ(file->Size, 0);
          // Close clears the path, size and open flag but keeps the direction, 1 for reading and 2
          // for writing, so the object can be opened again.
          EXPECT_EQ(file->Mode, c.writer ? 2 : 1);
          break;
      }
    }
    // Some cases have no Close step; buffered bytes must reach the disk before the file is read
    // back. After a Close step this second call does nothing harmful, as the "reader closed" case
    // requires.
    file->Close();
    EXPECT_EQ(testsupport::ReadBytes(path), model.data);
    ++fill;
  }
}

// Random runs of seek, read, write and tell against the in-memory model.
TEST_P(BinFileModes, RandomOperationsMatchTheModel) {
  // A fixed seed per mode lets a failing run be repeated with the same build.
  std::mt19937 rng(1234 + GetParam());
  for (int round = 0; round < 40; ++round) {
    // Of the 40 rounds, the 20 even ones read, 10 write to an emptied file and 10 append (rounds
    // 3, 7, 11 and so on).
    const bool writing = round % 2 == 1;
    const bool append = writing && round % 4 == 3;
    const auto path = dir / ("random" + std::to_string(round));
    ModelFile model;
    model.data = Pattern(rng() % 3000);
    testsupport::WriteBytes(path, model.data);
    std::unique_ptr<CBinFileReader> reader;
    std::unique_ptr<CBinFileWriter> writer;
    CBinFile* file;
    if (writing) {
      writer = MakeWriter();
      file = writer.get();
      model.append = append;
      if (!append) model.data.clear();
      model.position = append ? static_cast<int64_t>(model.data.size()) : 0;
    } else {
      reader = MakeReader();
      file = reader.get();
    }
    ASSERT_TRUE(file->Open(testsupport::U16(path.string()), append));
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + " op " + std::to_string(i));
      const int size = static_cast<int>(model.data.size());
      switch (rng() % 4) {
        case 0: {  // seek, sometimes out of bounds
          const int whence = rng() % 3;
          // The range overshoots at both ends so that refusals occur too. With 1000 bytes, offsets
          // from the start run from -10 to 1029, and the others from -520 to 519.
          const int64_t offset = static_cast<int64_t>(rng() % (size + 40)) - (whence == 0 ? 10 : size / 2 + 20);
          ASSERT_EQ(file->Seek(offset, whence), model.Seek(offset, whence));
          break;
        }
        case 1: ASSERT_EQ(file->Tell(), model.position); break;
        // Two of the four draws land here, so about half of the operations move data.
        default: {
          // About one transfer in eight may be up to 900 bytes, three whole windows; the rest stay
          // at 64 or less and mostly work inside one window.
          const int n = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? 900 : 64));
          std::vector<uint8_t> bytes(n), want(n);
          if (writing) {
            for (auto& b : bytes) b = static_cast<uint8_t>(rng());
            ASSERT_EQ(writer->Write(bytes.data(), n), n);
            model.Write(bytes.data(), n);
            // Size has to count bytes that are still waiting in the window.
            ASSERT_EQ(file->Size, static_cast<int64_t>(model.data.size()));
          } else {
            const int64_t expected = model.Read(want.data(), n);
            ASSERT_EQ(reader->Read(bytes.data(), n), expected);
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + expected, want.begin()));
          }
          // Holds for writers as well: right after an append the position is at the end, so IsEOF
          // is true.
          ASSERT_EQ(file->IsEOF(), model.position >= static_cast<int64_t>(model.data.size()));
        }
      }
    }
    ASSERT_TRUE(file->Close());
    ASSERT_EQ(testsupport::ReadBytes(path), model.data);
  }
}

// A frame reader's pattern: read ahead past a frame's end, give back what it read too far
// (often to before the buffered window), read on. Every byte must still be the file's.
TEST_P(BinFileModes, ReadingOnAfterShortStepsBackGivesTheFilesBytes) {
  const auto path = dir / "steps-back";
  const std::vector<uint8_t> data = Pattern(20000);
  testsupport::WriteBytes(path, data);
  auto reader = MakeReader();
  ASSERT_TRUE(reader->Open(testsupport::U16(path.string()), false));
  std::mt19937 rng(99 + GetParam());
  int64_t at = 0;
  while (at < static_cast<int64_t>(data.size())) {
    const int ahead = 1 + static_cast<int>(rng() % 400);
    std::vector<uint8_t> bytes(static_cast<size_t>(ahead));
    const int got = reader->Read(bytes.data(), ahead);
    const int expected = static_cast<int>(std::min<int64_t>(ahead, static_cast<int64_t>(data.size()) - at));
    ASSERT_EQ(got, expected) << "at " << at;
    ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + got, data.begin() + at)) << "at " << at;
    // At most got - 1 bytes are given back, so each turn advances by at least one byte and the
    // loop ends.
    const int back = got > 1 ? static_cast<int>(rng() % static_cast<unsigned>(got)) : 0;
    at += got - back;
    ASSERT_TRUE(reader->Seek(at, 0));
  }
}

TEST_P(BinFileModes, OpenClosesTheFirstFileAndKeepsTheDirection) {
  testsupport::WriteBytes(dir / "a", Pattern(10));
  testsupport::WriteBytes(dir / "b", Pattern(20));
  auto reader = MakeReader();
  ASSERT_TRUE(reader->Open(dir.u16("a"), false));
  EXPECT_EQ(reader->Size, 10);
  ASSERT_TRUE(reader->Open(dir.u16("b"), false));
  EXPECT_EQ(reader->Size, 20);
  EXPECT_EQ(reader->Path, dir.u16("b"));
  EXPECT_TRUE(reader->Close());
  EXPECT_EQ(reader->Mode, 1);
  // Works only because Close kept Mode; an object whose Mode is 0 refuses to open. The position
  // must start at 0 again, not where the previous file stood.
  ASSERT_TRUE(reader->Open(dir.u16("a"), false));
  EXPECT_EQ(reader->Tell(), 0);

  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(dir.u16("c"), false));
  ASSERT_EQ(writer->Write("abc", 3), 3);
  ASSERT_TRUE(writer->Open(dir.u16("d"), false));  // writes "c" out first
  ASSERT_EQ(writer->Write("xy", 2), 2);
  EXPECT_TRUE(writer->Close());
  EXPECT_EQ(writer->Mode, 2);
  EXPECT_EQ(testsupport::ReadText(dir / "c"), "abc");
  EXPECT_EQ(testsupport::ReadText(dir / "d"), "xy");
}

TEST_P(BinFileModes, RefusedOpens) {
  testsupport::WriteBytes(dir / "file", Pattern(4));
  auto reader = MakeReader();
  EXPECT_FALSE(reader->Open(dir.u16("missing"), false));
  EXPECT_FALSE(reader->Open(testsupport::U16(dir.path().string()), false));  // a folder
  EXPECT_FALSE(reader->Open(u"", false));
  // An embedded NUL would end the path early for the system calls, and "file", which exists, would
  // be opened in place of the name given. Such a path must be refused.
  EXPECT_FALSE(reader->Open(dir.u16("file") + std::u16string(1, u'\0') + u"x", false));
  EXPECT_FALSE(reader->IsOpen);
  auto writer = MakeWriter();
  EXPECT_FALSE(writer->Open(dir.u16("no/such/folder/file"), false));
  EXPECT_FALSE(writer->Open(testsupport::U16(dir.path().string()), true));
  writer->Mode = 0;  // a bare object opens nothing
  EXPECT_FALSE(writer->Open(dir.u16("bare"), false));
  // The refusal has to come before the file is created on disk.
  EXPECT_FALSE(std::filesystem::exists(dir / "bare"));
}

// A named pipe in place of an audio file must not hang the program.
TEST_P(BinFileModes, NamedPipesNeverBlock) {
  const auto fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto writer = MakeWriter();
  // Opening a pipe for writing normally waits for a reader; a non-blocking open fails at once
  // instead, which is the result wanted here.
  EXPECT_FALSE(writer->Open(dir.u16("pipe"), false)) << "no reader on the pipe";
  auto reader = MakeReader();
  // A reader may either refuse the pipe or open it. If it opens, no writer is connected, so the
  // read must return 0 without waiting.
  if (reader->Open(dir.u16("pipe"), false)) {
    char byte;
    EXPECT_EQ(reader->Read(&byte, 1), 0);
  }
}

TEST_P(BinFileModes, ReadRefusesBadArguments) {
  testsupport::WriteBytes(dir / "file", Pattern(50));
  auto reader = MakeReader();
  ASSERT_TRUE(reader->Open(dir.u16("file"), false));
  char byte;
  EXPECT_EQ(reader->Read(nullptr, 5), 0);
  EXPECT_EQ(reader->Read(&byte, 0), 0);
  EXPECT_EQ(reader->Read(&byte, -1), 0);
  // Refused reads must not move the position.
  EXPECT_EQ(reader->Tell(), 0);
  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(dir.u16("out"), false));
  EXPECT_EQ(writer->Write(nullptr, 5), 0);
  // A refused write is not an output error, so Close still succeeds.
  EXPECT_TRUE(writer->Close());
}

TEST_P(BinFileModes, CloseReportsAFullDisk) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full missing";
  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(u"/dev/full", false));
  std::vector<uint8_t> bytes(100, 0x55);
  // The result is left unchecked: 100 bytes fit in the 300-byte window, so a buffered writer can
  // accept them and fail only when it flushes.
  writer->Write(bytes.data(), 100);
  EXPECT_FALSE(writer->Close());
  // The next file on the same object starts clean.
  ASSERT_TRUE(writer->Open(dir.u16("ok"), false));
  EXPECT_EQ(writer->Write(bytes.data(), 100), 100);
  EXPECT_TRUE(writer->Close());
}

TEST_P(BinFileModes, CloseReportsAFailedFinalFlushEvenAfterALargeWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full missing";
  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(u"/dev/full", true));
  std::vector<uint8_t> bytes(20000, 0x55);
  // Far more than the window can hold, so part of it has to reach the device during Write and the
  // count comes back short. Close must still return false afterwards.
  EXPECT_LT(writer->Write(bytes.data(), 20000), 20000);
  EXPECT_FALSE(writer->Close());
}

TEST_P(BinFileModes, DestructorWritesWhatTheWindowHolds) {
  {
    // The writer goes out of scope without Close, so its destructor has to write the window out,
    // including the two bytes laid over the first ten.
    auto writer = MakeWriter();
    ASSERT_TRUE(writer->Open(dir.u16("out"), false));
    ASSERT_EQ(writer->Write("0123456789", 10), 10);
    ASSERT_TRUE(writer->Seek(0, 0));
    ASSERT_EQ(writer->Write("AB", 2), 2);
  }
  EXPECT_EQ(testsupport::ReadText(dir / "out"), "AB23456789");
}

// Space reserved ahead for more than is then written: the file holds what was written, no
// more, also when the header is rewritten at the end as a splitter does.
TEST_P(BinFileModes, ReservedSpaceLeavesTheFileWhatWasWritten) {
  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(dir.u16("out"), false));
  ASSERT_EQ(writer->Write("HEAD", 4), 4);
  // Reserves 1 MiB while only 5004 bytes are written. The reservation must not move the position,
  // hence Tell gives 4 + 5000, nor remain in the file's length after Close.
  ReserveSpace(*writer, 1 << 20);
  const std::vector<uint8_t> body = Pattern(5000);
  ASSERT_EQ(writer->Write(body.data(), 5000), 5000);
  EXPECT_EQ(writer->Tell(), 5004);
  ASSERT_TRUE(writer->Seek(0, 0));
  ASSERT_EQ(writer->Write("head", 4), 4);
  EXPECT_TRUE(writer->Close());
  std::vector<uint8_t> expected = {'h', 'e', 'a', 'd'};
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(testsupport::ReadBytes(dir / "out"), expected);
}

// A file of more than 4 GiB, sparse so it costs no disk, read at offsets past 2^32.
TEST_P(BinFileModes, SparseFileBeyondFourGiB) {
  const int64_t size = (int64_t{5} << 30) + 17;
  // Cut to 32 bits this offset would be 10, so a reader that lost the upper half would find zeros
  // instead of the marker.
  const int64_t marker = (int64_t{1} << 32) + 10;
  const auto path = dir / "sparse";
  {
    std::ofstream out(path, std::ios::binary);
  }
  // Lengthens the empty file without writing data; the gap reads as zeros.
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  {
    // Opening with in and out together keeps the contents; out alone would truncate the file to
    // nothing.
    std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(marker);
    io.write("MARK", 4);
    io.seekp(size - 3);
    io.write("END", 3);
  }
  auto reader = MakeReader();
  ASSERT_TRUE(reader->Open(testsupport::U16(path.string()), false));
  EXPECT_EQ(reader->Size, size);
  EXPECT_EQ(reader->GetSize(), size);
  char buffer[8] = {};
  ASSERT_TRUE(reader->Seek(marker - 2, 0));
  ASSERT_EQ(reader->Read(buffer, 8), 8);
  // The length is given explicitly because the text starts with NUL bytes, at which a plain C
  // string would end.
  EXPECT_EQ(std::string(buffer, 8), std::string("\0\0MARK\0\0", 8));
  EXPECT_EQ(reader->Tell(), marker + 6);
  ASSERT_TRUE(reader->Seek(-3, 2));
  ASSERT_EQ(reader->Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "END");
  EXPECT_TRUE(reader->IsEOF());
  // From the end, a step of 1073741831 bytes back (2^30 + 17 - 10) lands on the marker, which
  // tests a large negative relative seek.
  ASSERT_TRUE(reader->Seek(-(size - marker), 1));
  EXPECT_EQ(reader->Tell(), marker);
  ASSERT_EQ(reader->Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "MARK");
  reader->Close();

  auto writer = MakeWriter();
  ASSERT_TRUE(writer->Open(testsupport::U16(path.string()), true));
  EXPECT_EQ(writer->Tell(), size);
  ASSERT_EQ(writer->Write("TAG", 3), 3);
  EXPECT_EQ(writer->Size, size + 3);
  EXPECT_TRUE(writer->Close());
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), size + 3);
  ASSERT_TRUE(reader->Open(testsupport::U16(path.string()), false));
  ASSERT_TRUE(reader->Seek(-6, 2));
  ASSERT_EQ(reader->Read(buffer, 6), 6);
  // The appended bytes follow directly on the old end, so the last six hold both texts.
  EXPECT_EQ(std::string(buffer, 6), "ENDTAG");
}

INSTANTIATE_TEST_SUITE_P(AllModes, BinFileModes,
                         ::testing::Values(FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered),
                         ModeName);

// The buffered kinds hold bytes in their window: what leaves it, and when.
class BufferedWriters : public ::testing::TestWithParam<FileIOMode> {
protected:
  TempDir dir;
};

TEST_P(BufferedWriters, EarlierWindowReachesTheFileBeforeNewBytesAreTaken) {
  auto writer = CreateBinFileWriter(GetParam(), kWindow);
  ASSERT_TRUE(writer->Open(dir.u16("out"), false));
  const auto bytes = Pattern(1000);
  ASSERT_EQ(writer->Write(bytes.data(), 1000), 1000);
  // At least the tail of the 1000 bytes is still in memory, so the file on disk must be shorter
  // than what was written.
  EXPECT_LT(std::filesystem::file_size(dir / "out"), 1000u) << "the last window is still held";
  ASSERT_TRUE(writer->Seek(0, 0));
  ASSERT_EQ(writer->Write("HEAD", 4), 4);
  // Checked for the POSIX kind only, as C stdio may hold bytes in a buffer of its own. The file
  // still shows the old first four bytes, because "HEAD" is waiting in the window.
  if (GetParam() == FileIO_PosixBuffered) {
    EXPECT_EQ(testsupport::ReadBytes(dir / "out"), bytes) << "the earlier window was written first";
  }
  EXPECT_EQ(writer->GetSize(), 1000);
  ASSERT_TRUE(writer->Close());
  auto expected = bytes;
  std::memcpy(expected.data(), "HEAD", 4);
  EXPECT_EQ(testsupport::ReadBytes(dir / "out"), expected);
}

// The factories still return an object for a buffer size of 0 or less; it is Open that refuses,
// and it must do so for writers and readers alike.
TEST_P(BufferedWriters, WithoutABufferNothingOpens) {
  auto writer = CreateBinFileWriter(GetParam(), 0);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->BufferSize, 0);
  EXPECT_FALSE(writer->Open(dir.u16("out"), false));
  auto reader = CreateBinFileReader(GetParam(), -5);
  testsupport::WriteBytes(dir / "in", Pattern(3));
  EXPECT_FALSE(reader->Open(dir.u16("in"), false));
}

TEST_P(BufferedWriters, AShortReadWhileLoadingAWindowFailsTheRead) {
  testsupport::WriteBytes(dir / "in", Pattern(1000));
  auto reader = CreateBinFileReader(GetParam(), kWindow);
  ASSERT_TRUE(reader->Open(dir.u16("in"), false));
  ASSERT_EQ(truncate((dir / "in").c_str(), 500), 0);  // the file shrinks under the reader
  std::vector<uint8_t> buffer(1000);
  // The first window, 0-299, loads whole. The second expects 300 bytes but the file now ends at
  // 500, so its 200 bytes are not handed out and the position stays at 300.
  EXPECT_EQ(reader->Read(buffer.data(), 1000), 300);
  EXPECT_EQ(reader->Read(buffer.data(), 1000), 0);
  EXPECT_EQ(reader->Tell(), 300);
}

INSTANTIATE_TEST_SUITE_P(Buffered, BufferedWriters, ::testing::Values(FileIO_StdioBuffered, FileIO_PosixBuffered),
                         ModeName);

// The factory's argument selects the implementation, 1 to 4, whereas the object's Mode field holds
// its direction, 1 or 2, already before Open.
TEST(BinFileFactories, RefuseUnknownModes) {
  for (int mode : {0, 5, -1, 100}) {
    EXPECT_EQ(CreateBinFileReader(static_cast<FileIOMode>(mode), 1024), nullptr) << mode;
    EXPECT_EQ(CreateBinFileWriter(static_cast<FileIOMode>(mode), 1024), nullptr) << mode;
  }
  for (int mode = 1; mode <= 4; ++mode) {
    auto reader = CreateBinFileReader(static_cast<FileIOMode>(mode), 4096);
    auto writer = CreateBinFileWriter(static_cast<FileIOMode>(mode), 4096);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(reader->Mode, 1);
    EXPECT_EQ(writer->Mode, 2);
    EXPECT_FALSE(reader->IsOpen);
    // The even modes are the buffered ones: mode 2 keeps the 4096 asked for, while mode 3 ignores
    // it and reports 0.
    EXPECT_EQ(reader->BufferSize, mode % 2 == 0 ? 4096 : 0);
    EXPECT_EQ(writer->BufferSize, mode % 2 == 0 ? 4096 : 0);
  }
}

}  // namespace
