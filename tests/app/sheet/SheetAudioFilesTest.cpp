// The search for the audio files a sheet names: the path as written (from the sheet's
// folder, never the current one), the sheet's folder, the sixteen extensions in the FILE's
// folder and the sheet's, then the user; Windows-style paths and letter case.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "sheetwork/sheet/SheetAudioFiles.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

// Generated audio of each kind, made once and copied into each case's tree.
class AudioCache {
 public:
  AudioCache() {
    for (const char* ext : {"wav", "flac", "mp3"})
      ok_ = ok_ && albumtest::MakeAudioFile(dir_ / (std::string("a.") + ext));
  }
  bool Ok() const { return ok_; }
  void Place(const fs::path& target) const {
    fs::create_directories(target.parent_path());
    std::string ext = target.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const fs::path source = dir_ / ("a" + (ext == ".flac" || ext == ".mp3" ? ext : std::string(".wav")));
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  }

 private:
  testsupport::TempDir dir_;
  bool ok_ = true;
};

const AudioCache& Cache() {
  static AudioCache cache;
  return cache;
}

struct SearchCase {
  const char* Name;
  std::vector<std::string> Existing;  // below the tree's root
  std::string FilePath;               // as the sheet writes it; %ROOT% is the tree's root
  std::optional<std::string> Chosen;  // the chooser's answer below the root; nothing: cancelled
  std::string Expected;               // below the root; empty: stays missing
  bool Modified = false;
  bool Asked = false;
};

std::string Rooted(const std::string& text, const fs::path& root) {
  std::string out = text;
  const size_t at = out.find("%ROOT%");
  if (at != std::string::npos) out.replace(at, 6, root.string());
  return out;
}

// Runs in another current folder, so that a relative path found there would show.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedCurrentFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(SheetAudioFiles, SearchTable) {
  ASSERT_TRUE(Cache().Ok());
  const std::vector<SearchCase> cases = {
      {"as written, relative to the sheet", {"sheet/album.wav"}, "album.wav", {}, "sheet/album.wav"},
      {"a sub-folder written with backslashes", {"sheet/CD1/01.flac"}, "CD1\\01.flac", {}, "sheet/CD1/01.flac"},
      {"absolute path", {"music/x.mp3"}, "%ROOT%/music/x.mp3", {}, "music/x.mp3"},
      {"never from the current folder", {"cwd/album.wav", "sheet/album.flac"}, "album.wav", {}, "sheet/album.flac"},
      {"letter case of the name", {"sheet/album.wav"}, "ALBUM.WAV", {}, "sheet/album.wav"},
      {"letter case of a folder", {"sheet/CD1/Track.wav"}, "cd1\\track.WAV", {}, "sheet/CD1/Track.wav"},
      {"the exact spelling first", {"sheet/Album.wav", "sheet/album.wav"}, "album.wav", {}, "sheet/album.wav"},
      {"then the first in name order", {"sheet/album.wav", "sheet/Album.wav"}, "ALBUM.wav", {}, "sheet/Album.wav"},
      {"a Windows drive moves to the sheet's folder",
       {"sheet/album.wav"},
       "C:\\Music\\album.wav",
       {},
       "sheet/album.wav"},
      {"another folder moves to the sheet's folder",
       {"sheet/album.wav"},
       "%ROOT%/gone/album.wav",
       {},
       "sheet/album.wav"},
      {"another extension in the sheet's folder", {"sheet/disc.flac"}, "disc.wav", {}, "sheet/disc.flac"},
      {"a .bin FILE found as audio", {"sheet/album.wav"}, "album.bin", {}, "sheet/album.wav"},
      {"another extension in the FILE's own folder", {"sheet/CD1/a.flac"}, "CD1\\a.wav", {}, "sheet/CD1/a.flac"},
      {"extensions in table order, own folder first",
       {"sheet/CD1/a.mp3", "sheet/a.mp3", "sheet/CD1/a.flac"},
       "CD1\\a.wav",
       {},
       "sheet/CD1/a.mp3"},
      {"the table order before the folder", {"sheet/CD1/a.flac", "sheet/a.mp3"}, "CD1\\a.wav", {}, "sheet/a.mp3"},
      {"another extension, any case", {"sheet/CD1/A.FLAC"}, "cd1\\a.wav", {}, "sheet/CD1/A.FLAC"},
      {"chosen by the user",
       {"elsewhere/picked.mp3"},
       "gone.wav",
       std::string("elsewhere/picked.mp3"),
       "elsewhere/picked.mp3",
       true,
       true},
      {"the chooser cancelled", {}, "gone.wav", {}, "", false, true},
      {"a chosen file that does not exist", {}, "gone.wav", std::string("nothing.wav"), "", true, true},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::TempDir dir;
    const fs::path root = dir.path();
    for (const std::string& file : c.Existing) Cache().Place(root / file);
    fs::create_directories(root / "sheet");
    fs::create_directories(root / "cwd");
    ScopedCurrentFolder cwd(root / "cwd");

    CUE_Sheet sheet;
    sheet.AddFile(U16(Rooted(c.FilePath, root)), CUE_FT_Wave)->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
    std::vector<std::u16string> asked;
    const ChooseMissingAudioFile choose = [&](const CUE_File& file) -> std::optional<std::u16string> {
      asked.push_back(file.Name.Path);
      if (!c.Chosen) return std::nullopt;
      return U16((root / *c.Chosen).string());
    };
    const SheetAudioFilesResult result = FindSheetAudioFiles(sheet, U16((root / "sheet/").string()), choose);

    EXPECT_EQ(result.AllFound, !c.Expected.empty());
    EXPECT_EQ(result.Modified, c.Modified);
    EXPECT_EQ(!asked.empty(), c.Asked);
    if (c.Expected.empty()) {
      EXPECT_FALSE(result.MissingPath.empty());
    } else {
      EXPECT_EQ(U8(sheet.GetFile(0)->Name.Path), (root / c.Expected).string());
    }
  }
}

// What a saved sheet writes for each file found: the path as the sheet wrote it when that
// found the file, else the folder the file was found in as the sheet spelled it (nothing
// for the sheet's folder); a file the user chose has its name alone.
TEST(SheetAudioFiles, EachFileFoundKeepsThePathThatNamesItFromTheSheet) {
  ASSERT_TRUE(Cache().Ok());
  struct Case {
    const char* Existing;
    const char* FilePath;
    const char* SheetPath;
    const char* Line;
  };
  const Case cases[] = {
      {"sheet/sub/a.wav", "sub/a.wav", "sub/a.wav", "FILE sub/a.wav WAVE\n"},
      {"sheet/CD1/b.wav", "CD1\\b.wav", "CD1\\b.wav", "FILE CD1\\b.wav WAVE\n"},
      {"sheet/CD1/Track.wav", "cd1\\track.WAV", "cd1\\track.WAV", "FILE cd1\\track.WAV WAVE\n"},
      {"sheet/c.wav", "c.wav", "c.wav", "FILE c.wav WAVE\n"},
      {"sheet/CD1/a.flac", "CD1\\a.wav", "CD1\\a.flac", "FILE CD1\\a.flac WAVE\n"},
      {"sheet/album.wav", "C:\\Music\\album.wav", "album.wav", "FILE album.wav WAVE\n"},
      {"sheet/disc.flac", "gone/disc.wav", "disc.flac", "FILE disc.flac WAVE\n"},
      {"elsewhere/picked.mp3", "gone.wav", "", "FILE picked.mp3 WAVE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FilePath);
    testsupport::TempDir dir;
    Cache().Place(dir / c.Existing);
    fs::create_directories(dir / "sheet");
    CUE_Sheet sheet;
    CUE_File* file = sheet.AddFile(U16(c.FilePath), CUE_FT_Wave);
    const ChooseMissingAudioFile choose = [&](const CUE_File&) -> std::optional<std::u16string> {
      return U16((dir / c.Existing).string());
    };
    ASSERT_TRUE(FindSheetAudioFiles(sheet, U16((dir / "sheet/").string()), choose).AllFound);
    EXPECT_EQ(U8(file->Name.Path), (dir / c.Existing).string());
    EXPECT_EQ(U8(file->SheetPath), c.SheetPath);
    EXPECT_EQ(U8(file->ToText(0)), c.Line);
  }
}

// The user is asked about the FILE as it stands in the sheet's folder, with its own
// extension; a file that stays missing names that path, and the FILEs after it are not
// searched.
TEST(SheetAudioFiles, AskedInTheSheetsFolderAndStopsAtTheFirstMissingFile) {
  ASSERT_TRUE(Cache().Ok());
  testsupport::TempDir dir;
  Cache().Place(dir / "sheet/b.wav");
  CUE_Sheet sheet;
  sheet.AddFile(u"CD1\\missing.wav", CUE_FT_Wave)->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  sheet.AddFile(u"B.WAV", CUE_FT_Wave)->AddTrack(2, CUE_TT_Audio)->AddIndex(1, 0);
  std::vector<std::u16string> asked;
  const SheetAudioFilesResult result = FindSheetAudioFiles(sheet, U16((dir / "sheet/").string()),
                                                           [&](const CUE_File& file) -> std::optional<std::u16string> {
                                                             asked.push_back(file.Name.Path);
                                                             return std::nullopt;
                                                           });
  const std::string expected = (dir / "sheet/missing.wav").string();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(U8(asked[0]), expected);
  EXPECT_FALSE(result.AllFound);
  EXPECT_EQ(U8(result.MissingPath), expected);
  EXPECT_EQ(U8(sheet.GetFile(1)->Name.Path), "B.WAV");
}

TEST(SheetAudioFiles, UnsupportedExtensions) {
  CUE_Sheet sheet;
  sheet.AddFile(u"/m/a.flac", CUE_FT_Wave);
  EXPECT_EQ(FirstUnsupportedFile(sheet), nullptr);
  CUE_File* bin = sheet.AddFile(u"/m/b.bin", CUE_FT_Binary);
  sheet.AddFile(u"/m/c.txt", CUE_FT_Wave);
  EXPECT_EQ(FirstUnsupportedFile(sheet), bin);
}

}  // namespace
