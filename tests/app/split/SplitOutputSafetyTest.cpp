// A split next to someone hostile, or onto a full disk: links planted at the names of its
// outputs or in place of a mask's sub-folder, a folder swapped for a link while it runs, a
// file that takes a name after it was chosen, writes that fail, a split killed midway.
// Whatever happens, no file of the sheet and no file outside the output folder changes,
// and nothing half-written is left under an output's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlacedFile.h"
#include "platform/TempFiles.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using albumtest::Format;
using testsupport::ReadBytes;
using testsupport::U16;
using testsupport::U8;

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

// The temporary files (in their private folders) below a folder, sorted.
std::vector<std::string> PartFilesIn(const fs::path& folder) {
  std::vector<std::string> parts;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsPartFileName(entry.path().filename().string())) parts.push_back(entry.path().string());
  std::sort(parts.begin(), parts.end());
  return parts;
}

class SplitOutputSafety : public albumtest::AlbumSplitTest {
 protected:
  void SetUp() override {
    choices_ = albumtest::DefaultChoices();
    choices_.Config.Values.NoOverwrite = false;
    album_ = albumtest::MakeAlbum(dir_ / "album", Format::Wave);
    ASSERT_TRUE(album_.Ok);
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened_));
    sheetBytes_ = ReadBytes(album_.Sheet);
    audioBytes_ = ReadBytes(album_.Audio);
    outside_ = dir_ / "outside.txt";
    testsupport::WriteText(outside_, "not the split's\n");
  }

  // The names a clean split gives its outputs, relative to the output folder.
  struct Names {
    std::vector<std::string> Tracks;
    std::string Playlist;
    std::string Sheet;
  };
  Names LearnNames() {
    const fs::path scratch = dir_ / "scratch";
    fs::create_directories(scratch);
    const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, scratch, choices_, false);
    Names names;
    for (const auto& track : outcome.Written) names.Tracks.push_back(fs::relative(U8(track), scratch).string());
    names.Playlist = fs::relative(U8(outcome.Playlist), scratch).string();
    names.Sheet = fs::relative(U8(outcome.NewSheet), scratch).string();
    fs::remove_all(scratch);
    return names;
  }

  // Makes and opens an album of the given sheet in a folder of its own.
  void OpenOtherAlbum(const std::string& folder, const std::string& sheet, albumtest::Album& album,
                      albumtest::OpenedAlbum& opened) {
    album = albumtest::MakeAlbum(dir_ / folder, Format::Wave, sheet);
    ASSERT_TRUE(album.Ok);
    ASSERT_TRUE(albumtest::OpenAlbum(album, opened));
  }

  void ExpectSourcesUnchanged() {
    EXPECT_EQ(ReadBytes(album_.Sheet), sheetBytes_);
    EXPECT_EQ(ReadBytes(album_.Audio), audioBytes_);
    EXPECT_EQ(testsupport::ReadText(outside_), "not the split's\n");
  }

  SplitChoices choices_;
  std::vector<uint8_t> sheetBytes_;
  std::vector<uint8_t> audioBytes_;
  fs::path outside_;
};

// A link at an output's name is replaced by the output; nothing is written through it.
TEST_F(SplitOutputSafety, LinksAtOutputNamesAreReplacedNeverWrittenThrough) {
  const Names names = LearnNames();
  ASSERT_EQ(names.Tracks.size(), 3u);
  struct Case {
    const char* Name;
    std::string At;
    fs::path Target;
  };
  const std::vector<Case> cases = {
      {"playlist to the sheet", names.Playlist, album_.Sheet}, {"playlist outside", names.Playlist, outside_},
      {"new sheet to the sheet", names.Sheet, album_.Sheet},   {"new sheet outside", names.Sheet, outside_},
      {"track to the audio", names.Tracks[0], album_.Audio},   {"track outside", names.Tracks[1], outside_},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path out = dir_ / ("out" + std::to_string(n++));
    fs::create_directories(out);
    fs::create_symlink(c.Target, out / c.At);
    const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
    EXPECT_EQ(outcome.Failures.Count(), 0);
    EXPECT_EQ(outcome.Written.size(), 3u);
    EXPECT_FALSE(IsLink(out / c.At));
    EXPECT_TRUE(fs::is_regular_file(out / c.At));
    ExpectSourcesUnchanged();
    EXPECT_TRUE(PartFilesIn(out).empty());
  }
}

// A link to the source sheet planted at the new sheet's name while the split runs.
TEST_F(SplitOutputSafety, LinkPlantedAtTheNewSheetNameDuringTheSplit) {
  const Names names = LearnNames();
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  bool planted = false;
  const albumtest::SplitOutcome outcome =
      albumtest::SplitAlbum(opened_, out, choices_, false, {}, [&](SplitJob& job) {
        job.OnTotalProgress = [&](int64_t, int64_t) {
          if (!planted) fs::create_symlink(album_.Sheet, out / names.Sheet);
          planted = true;
        };
      });
  ASSERT_TRUE(planted);
  EXPECT_EQ(outcome.Failures.Count(), 0);
  EXPECT_FALSE(IsLink(out / names.Sheet));
  ExpectSourcesUnchanged();
}

// A mask's sub-folder that is a link to a folder elsewhere: its tracks are reported, and
// nothing lands outside the output folder.
TEST_F(SplitOutputSafety, MaskSubFolderThatIsALinkIsRefused) {
  const fs::path out = dir_ / "out";
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, out / "Band");
  choices_.MaskText = u"%A\\%t";
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  EXPECT_TRUE(outcome.Written.empty());
  EXPECT_EQ(outcome.Failures.Count(), 3);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(PartFilesIn(out).empty());
  ExpectSourcesUnchanged();
}

// With NoOverwrite, a file that takes a track's name after the name was chosen is kept and
// the track gets the next name, which the playlist lists.
TEST_F(SplitOutputSafety, NoOverwriteKeepsAFileThatTookTheNameMeanwhile) {
  const Names names = LearnNames();
  choices_.Config.Values.NoOverwrite = true;
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const fs::path first = out / names.Tracks[0];
  bool planted = false;
  const albumtest::SplitOutcome outcome =
      albumtest::SplitAlbum(opened_, out, choices_, false, {}, [&](SplitJob& job) {
        // Asked while the first track is being written, after its name was chosen.
        job.StopRequested = [&] {
          if (!planted && job.TrackInProgress()) testsupport::WriteText(first, "mine\n");
          planted = planted || job.TrackInProgress();
          return false;
        };
      });
  ASSERT_TRUE(planted);
  EXPECT_EQ(testsupport::ReadText(first), "mine\n");
  ASSERT_EQ(outcome.Written.size(), 3u);
  const fs::path renamed = first.parent_path() / (first.stem().string() + " (1)" + first.extension().string());
  EXPECT_EQ(U8(outcome.Written[0]), renamed.string());
  EXPECT_TRUE(fs::is_regular_file(renamed));
  EXPECT_NE(testsupport::ReadText(out / names.Playlist).find(renamed.filename().string()), std::string::npos);
}

// Writes that fail (a file-size limit standing in for a full disk): a failure row for each
// track, no playlist or sheet of nothing, and no file at all left in the folder.
TEST_F(SplitOutputSafety, FailedWritesLeaveNoFileAndReportEachOutput) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit tiny = before;
  tiny.rlim_cur = 4;  // not even "#M3U" and its line end fit
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  setrlimit(RLIMIT_FSIZE, &before);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_TRUE(outcome.Written.empty());
  std::string rows;
  for (int i = 0; i < outcome.Failures.Count(); ++i) rows += U8(*outcome.Failures.GetLine(i)) + "\n";
  EXPECT_EQ(outcome.Failures.Count(), 3) << rows;  // the three tracks
  EXPECT_TRUE(albumtest::Listing(out).empty());
  ExpectSourcesUnchanged();
}

// A playlist and a new sheet that cannot take their names (a folder holds each) while the
// tracks are written: a row for each, and nothing of theirs is left.
TEST_F(SplitOutputSafety, APlaylistAndSheetThatCannotBePlacedAreReported) {
  const Names names = LearnNames();
  const fs::path out = dir_ / "out";
  fs::create_directories(out / names.Playlist);
  fs::create_directories(out / names.Sheet);
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  EXPECT_EQ(outcome.Written.size(), 3u);
  std::string rows;
  for (int i = 0; i < outcome.Failures.Count(); ++i) rows += U8(*outcome.Failures.GetLine(i)) + "\n";
  EXPECT_EQ(outcome.Failures.Count(), 2) << rows;
  EXPECT_NE(rows.find("The playlist was not written"), std::string::npos) << rows;
  EXPECT_NE(rows.find("The new cue sheet was not written"), std::string::npos) << rows;
  EXPECT_FALSE(outcome.Tally.Complete());
  EXPECT_TRUE(fs::is_empty(out / names.Playlist));
  EXPECT_TRUE(PartFilesIn(out).empty());
}

// A split killed in the middle of a track leaves its temporary file; the next split into
// the folder removes it, but not one that a running split holds.
TEST_F(SplitOutputSafety, NextSplitRemovesAKilledSplitsTemporaryFile) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  // One that a running split writes: held.
  PlacedFile held;
  ASSERT_TRUE(held.Begin(nullptr, U16((out / "held.wav").string())));
  testsupport::WriteText(U8(held.WriterPath()), "held");
  const std::vector<std::string> heldParts = PartFilesIn(out);
  ASSERT_EQ(heldParts.size(), 1u);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    albumtest::SplitAlbum(opened_, out, choices_, false, {}, [](SplitJob& job) {
      job.StopRequested = [&job] {
        if (job.TrackInProgress()) kill(getpid(), SIGKILL);
        return false;
      };
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(PartFilesIn(out).size(), 1u);  // the killed split's too

  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  EXPECT_EQ(outcome.Written.size(), 3u);
  EXPECT_EQ(PartFilesIn(out), heldParts);
  EXPECT_EQ(testsupport::ReadText(U8(held.WriterPath())), "held");
  std::u16string placed;
  EXPECT_EQ(held.Commit(true, placed), PlacedFile::Outcome::Placed);
  EXPECT_EQ(testsupport::ReadText(out / "held.wav"), "held");
  EXPECT_TRUE(PartFilesIn(out).empty());
}

// The entries of a folder whose names begin like ours, and the tracks placed in it.
std::vector<fs::path> OursIn(const fs::path& folder) {
  std::vector<fs::path> ours;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(".korvalin-", 0) == 0) ours.push_back(entry.path());
  return ours;
}
size_t TracksIn(const fs::path& folder) {
  size_t tracks = 0;
  for (const auto& entry : fs::directory_iterator(folder)) tracks += entry.path().extension() == ".wav" ? 1 : 0;
  return tracks;
}

// The output folder turns read-only while the split writes each track in turn: what could
// not be placed is left only as a private folder holding its marker, and the next split
// into the folder, once it can be written again, removes it.
TEST_F(SplitOutputSafety, AFolderTurnedReadOnlyMidSplitLeavesNothingTheNextSplitKeeps) {
  testsupport::GiveToUnprivileged(dir_.path());
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const fs::path out = dir_ / ("out" + std::to_string(k));
    fs::create_directories(out);
    testsupport::GiveToUnprivileged(out);
    const int result = testsupport::RunUnprivileged([&] {
      bool turned = false;
      albumtest::SplitAlbum(opened_, out, choices_, false, {}, [&](SplitJob& job) {
        job.StopRequested = [&] {
          if (!turned && job.TrackInProgress() && TracksIn(out) == k) {
            testsupport::MakeReadOnly(out);
            turned = true;
          }
          return false;
        };
      });
      if (!turned) return 1;
      for (const fs::path& left : OursIn(out)) {
        if (!IsPartFileName(left.filename().string())) return 2;
        if (albumtest::Listing(left) != std::vector<std::string>{".korvalin-owner"}) return 3;
      }
      chmod(out.c_str(), 0755);
      albumtest::SplitAlbum(opened_, out, choices_, false);
      return OursIn(out).empty() && TracksIn(out) == 3 ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
  }
  ExpectSourcesUnchanged();
}

// Every regular file below a folder with its bytes.
std::map<std::string, std::vector<uint8_t>> FilesIn(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
  return files;
}

// A temporary file that a split killed in a child process left in `folder`.
fs::path LeaveKilledPart(const fs::path& folder) {
  const std::vector<std::string> before = PartFilesIn(folder);
  const pid_t child = fork();
  if (child == 0) {
    PlacedFile part;
    if (part.Begin(nullptr, U16((folder / "track.wav").string())))
      testsupport::WriteText(U8(part.WriterPath()), "half a track");
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  for (const std::string& part : PartFilesIn(folder))
    if (std::find(before.begin(), before.end(), part) == before.end()) return part;
  return {};
}

// An album whose title is one of our temporary names, split with a folder mask, and then
// another album split into the same folder: no track of the first is lost. Nor is a folder
// with such a name that a split did not make (no marker, a marker of the wrong text), nor
// what someone else put into a killed split's folder.
TEST_F(SplitOutputSafety, AFolderNamedLikeOurTemporariesIsNeverRemoved) {
  const std::string reserved = ".korvalin-part-0123456789abcdef.tmp";
  std::string sheet = albumtest::DefaultSheet;
  sheet.replace(sheet.find("\"Disc\""), 6, "\"" + reserved + "\"");
  albumtest::Album hostile;
  albumtest::OpenedAlbum opened;
  ASSERT_NO_FATAL_FAILURE(OpenOtherAlbum("hostile", sheet, hostile, opened));
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  choices_.MaskText = u"%T\\%n %t";
  const albumtest::SplitOutcome first = albumtest::SplitAlbum(opened, out, choices_, false);
  EXPECT_EQ(first.Failures.Count(), 0);
  ASSERT_EQ(first.Written.size(), 3u);

  // Folders of that name holding files that no split of ours leaves.
  for (const char* name : {"0000000000000aaa", "0000000000000bbb"}) {
    const fs::path folder = out / (".korvalin-part-" + std::string(name) + ".tmp");
    fs::create_directories(folder);
    testsupport::WriteText(folder / "part", "someone's own file");
    testsupport::WriteText(folder / "01 One.wav", "someone's own track");
  }
  testsupport::WriteText(out / ".korvalin-part-0000000000000bbb.tmp/.korvalin-owner", "not our token\n");
  // A killed split's folder into which someone put a file and a folder of theirs.
  const fs::path killed = LeaveKilledPart(out);
  ASSERT_FALSE(killed.empty());
  testsupport::WriteText(killed / "mine.txt", "mine");
  fs::create_directories(killed / "sub");
  testsupport::WriteText(killed / "sub" / "part", "mine too");
  std::map<std::string, std::vector<uint8_t>> kept = FilesIn(out);
  kept.erase(fs::relative(killed / "part", out).string());
  kept.erase(fs::relative(killed / ".korvalin-owner", out).string());

  const albumtest::SplitOutcome second = albumtest::SplitAlbum(opened_, out, choices_, false);
  EXPECT_EQ(second.Failures.Count(), 0);
  EXPECT_EQ(second.Written.size(), 3u);
  std::map<std::string, std::vector<uint8_t>> after = FilesIn(out);
  for (const auto& [name, bytes] : kept) {
    SCOPED_TRACE(name);
    ASSERT_EQ(after.count(name), 1u);
    EXPECT_EQ(after[name], bytes);
  }
  // Of the killed split's folder only its own files went.
  EXPECT_FALSE(fs::exists(killed / "part"));
  EXPECT_FALSE(fs::exists(killed / ".korvalin-owner"));
  for (const std::u16string& track : first.Written) EXPECT_TRUE(fs::is_regular_file(U8(track)));
}

// A title of 300 bytes: the track is written under a shortened name with its extension.
TEST_F(SplitOutputSafety, OverlongTitleIsShortenedBeforeTheExtension) {
  std::string title;
  for (int i = 0; i < 100; ++i) title += "\xE2\x99\xAB";  // U+266B, three bytes each
  const std::string sheet = "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\nFILE \"%AUDIO%\" WAVE\r\n"
                            "  TRACK 01 AUDIO\r\n    TITLE \"" + title + "\"\r\n    INDEX 01 00:00:00\r\n";
  ASSERT_NO_FATAL_FAILURE(OpenOtherAlbum("long", sheet, album_, opened_));
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  choices_.MaskText = u"%t";
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  EXPECT_EQ(outcome.Failures.Count(), 0);
  ASSERT_EQ(outcome.Written.size(), 1u);
  const fs::path written = U8(outcome.Written[0]);
  EXPECT_TRUE(fs::is_regular_file(written));
  EXPECT_EQ(written.extension(), ".wav");
  EXPECT_LE(written.filename().string().size(), 255u);
  EXPECT_EQ(written.filename().string().substr(0, 30), title.substr(0, 30));
}

// A folder swapped back and forth with a link to the source folder while splits run: no
// source ever changes, and every track is written inside the output folder or reported.
TEST(SplitOutputRace, ExchangedSubFolderNeverReplacesASource) {
  testsupport::ScopedTestLanguages languages;
  testsupport::ScopedFakeMessageBoxes boxes;
  testsupport::TempDir dir;
  const fs::path source = dir / "src";
  const fs::path out = dir / "out";
  fs::create_directories(source);
  fs::create_directories(out / "sub");
  ASSERT_TRUE(albumtest::MakeAudioFile(source / "src.wav", 0.2));
  testsupport::WriteText(source / "src.cue",
                         "FILE \"src.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"src\"\r\n    INDEX 01 00:00:00\r\n");
  const std::vector<uint8_t> audio = ReadBytes(source / "src.wav");
  const std::vector<uint8_t> sheet = ReadBytes(source / "src.cue");
  albumtest::Album album;
  album.Folder = source;
  album.Sheet = source / "src.cue";
  album.Audio = source / "src.wav";
  albumtest::OpenedAlbum opened;
  ASSERT_TRUE(albumtest::OpenAlbum(album, opened));
  fs::create_directory_symlink(source, out / "swap");

  SplitChoices choices = albumtest::DefaultChoices();
  choices.Config.Values.NoOverwrite = false;
  choices.Config.Values.M3U = false;
  choices.Config.Values.NewCue = false;
  choices.MaskText = u"sub\\%t";  // sub/src.wav, the source's own name

  std::atomic<bool> done{false};
  std::thread swapper([&] {
    const std::string a = (out / "sub").string();
    const std::string b = (out / "swap").string();
    while (!done) syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  for (int run = 0; run < 200; ++run) {
    const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened, out, choices, false);
    ASSERT_EQ(outcome.Written.size() + static_cast<size_t>(outcome.Failures.Count()), 1u) << "run " << run;
    if (ReadBytes(source / "src.wav") != audio || ReadBytes(source / "src.cue") != sheet) {
      done = true;
      swapper.join();
      FAIL() << "a source changed in run " << run;
    }
  }
  done = true;
  swapper.join();
  EXPECT_EQ(fs::directory_entry(source).is_directory(), true);
  EXPECT_EQ(std::vector<std::string>(albumtest::Listing(source)), (std::vector<std::string>{"src.cue", "src.wav"}));
}

}  // namespace
