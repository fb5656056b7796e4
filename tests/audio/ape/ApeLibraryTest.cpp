// The APE codec-library loader against stand-in libraries built in the test tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "audio/AudioSplitterFactory.h"
#include "audio/ape/Ape_Library.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::U16;

namespace {

// The trailing slash matters: Library appends the file name directly to this, and the loader's
// first argument is passed in the same form.
std::u16string Folder(const std::string& variant) { return U16(std::string(FAKE_MAC_DIR) + "/" + variant + "/"); }
std::u16string Library(const std::string& variant) { return Folder(variant) + ApeLibraryFileName; }

// The fixture has the same name as the function that returns the library's table, so the tests
// have to write ::ApeLibrary() to reach the function.
class ApeLibrary : public ::testing::Test {
protected:
  // The loaded library and the configured path outlive a test, so both are reset here; otherwise
  // the next test could start with this one's library.
  void TearDown() override {
    UnloadApeLibrary();
    SetApeLibraryPath(u"");
  }
};

TEST_F(ApeLibrary, AbsentLibraryLeavesApeOff) {
  EXPECT_FALSE(LoadApeLibraryFrom(u"/nonexistent/", u"/nonexistent/libMACDll.so"));
  EXPECT_FALSE(IsApeLibraryLoaded());
  EXPECT_EQ(::ApeLibrary().VerifyFileW, nullptr);
  EXPECT_EQ(::ApeLibrary().c_APEDecompress_CreateW, nullptr);
  // Starts at the opposite of the expected answer, so a CreateSplitter that left it untouched
  // would fail the check.
  bool available = true;
  EXPECT_EQ(CreateSplitter(u"/music/a.ape", FileIO_PosixBuffered, FileIO_PosixBuffered, &available), nullptr);
  EXPECT_FALSE(available);
  available = true;
  EXPECT_EQ(CreateSplitter(u"/music/a.MAC", FileIO_PosixBuffered, FileIO_PosixBuffered, &available), nullptr);
  EXPECT_FALSE(available);
}

TEST_F(ApeLibrary, CompleteLibraryFromTheConfiguredPath) {
  ASSERT_TRUE(LoadApeLibraryFrom(u"", Library("complete")));
  EXPECT_TRUE(IsApeLibraryLoaded());
  EXPECT_EQ(ApeLibraryLoadedPath(), Library("complete"));
  EXPECT_EQ(::ApeLibrary().VerifyFileW(L"/x/\u00e9.ape", nullptr, nullptr, nullptr, 0), 3);  // its own VerifyFileW
  EXPECT_NE(::ApeLibrary().c_APECompress_Kill, nullptr);
  bool available = false;
  const auto splitter = CreateSplitter(u"/music/a.ape", FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
  EXPECT_TRUE(available);
  // Being available and having a splitter are separate: the table may list .ape with a null
  // Create, and then nullptr is the right result although the library is loaded.
  for (const AudioFormatEntry& entry : AudioFormatTable()) {
    if (entry.Extension == u".ape") {
      EXPECT_EQ(splitter != nullptr, entry.Create != nullptr);
    }
  }
}

TEST_F(ApeLibrary, BesideTheProgramComesFirst) {
  ASSERT_TRUE(LoadApeLibraryFrom(Folder("complete"), Library("no_verifyfilew")));
  EXPECT_EQ(ApeLibraryLoadedPath(), Library("complete"));
  // Loads again without an unload between: the new library replaces the first, and the reported
  // path follows it.
  ASSERT_TRUE(LoadApeLibraryFrom(Folder("no_compress_kill"), Library("no_verifyfilew")));
  EXPECT_EQ(ApeLibraryLoadedPath(), Library("no_verifyfilew"));  // the first was incomplete
}

TEST_F(ApeLibrary, WithoutVerifyFileWThePathGoesToVerifyFileAsUtf8) {
  ASSERT_TRUE(LoadApeLibraryFrom(u"", Library("no_verifyfilew")));
  EXPECT_TRUE(IsApeLibraryLoaded());
  const auto verify = ::ApeLibrary().VerifyFileW;
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify(L"/x/\u00e9.ape", nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(verify(L"/x/other.ape", nullptr, nullptr, nullptr, 0), 2);
  EXPECT_EQ(verify(nullptr, nullptr, nullptr, nullptr, 0), -1);
}

TEST_F(ApeLibrary, MissingRequiredFunctionLeavesApeOff) {
  // Both candidates lack the function, so there is nothing to fall back to, and the table must
  // stay empty instead of half filled.
  EXPECT_FALSE(LoadApeLibraryFrom(Folder("no_compress_kill"), Library("no_compress_kill")));
  EXPECT_FALSE(IsApeLibraryLoaded());
  EXPECT_EQ(::ApeLibrary().VerifyFile, nullptr);
  EXPECT_TRUE(ApeLibraryLoadedPath().empty());
}

TEST_F(ApeLibrary, RelativePathsAndTheCurrentFolderAreNeverUsed) {
  const fs::path previous = fs::current_path();
  // The current folder now holds a complete library, so the refusal of a bare file name comes from
  // the rule on relative paths and not from a missing file.
  fs::current_path(std::string(FAKE_MAC_DIR) + "/complete");
  EXPECT_FALSE(LoadApeLibraryFrom(u"", u"libMACDll.so"));
  EXPECT_FALSE(LoadApeLibraryFrom(u"", u"./libMACDll.so"));
  EXPECT_FALSE(LoadApeLibraryFrom(u"./", u""));
  EXPECT_FALSE(LoadApeLibraryFrom(u"", u"complete/../complete/libMACDll.so"));
  // The real start-up: the test program's folder holds no library, the configured path is relative.
  SetApeLibraryPath(u"libMACDll.so");
  EXPECT_FALSE(LoadApeLibrary());
  // Restored before the remaining checks. The ones above are EXPECTs, which do not leave the test
  // on failure, so this line is still reached.
  fs::current_path(previous);
  EXPECT_FALSE(IsApeLibraryLoaded());
  // A file that is not a library.
  EXPECT_FALSE(LoadApeLibraryFrom(u"", U16(std::string(FAKE_MAC_DIR) + "/CMakeFiles")));
}

TEST_F(ApeLibrary, UnloadWithoutALibraryDoesNothingAndUnloadClears) {
  UnloadApeLibrary();
  EXPECT_FALSE(IsApeLibraryLoaded());
  ASSERT_TRUE(LoadApeLibraryFrom(u"", Library("complete")));
  UnloadApeLibrary();
  EXPECT_FALSE(IsApeLibraryLoaded());
  // The pointers must be null again, since a call through an old one would jump into a library
  // that is no longer loaded.
  EXPECT_EQ(::ApeLibrary().VerifyFileW, nullptr);
}

}  // namespace
