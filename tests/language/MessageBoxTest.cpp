// Message boxes built from message keys: caption, line breaks, arguments, and a
// translation whose placeholders do not fit never reading past the arguments.
#include <gtest/gtest.h>

#include <string>

#include "language/Language.h"
#include "tests/language/LanguageFixtures.h"
#include "tests/language/RecordingMessageBoxes.h"

using langtest::kAppTitle;
using langtest::ProgramFolder;

namespace {

// A program folder with English and French; French is selected when asked.
struct Languages {
  // Only French is written here; the Language constructor adds English and puts it at index 0,
  // which makes French index 1. The Language is created in the body because its constructor scans
  // the folder and the file must be there by then.
  explicit Languages(bool french) {
    langtest::WriteLanguageFile(folder.Lang() / "French.ini", langtest::kFrench);
    language = std::make_unique<Language>(folder.Setup());
    if (french) language->SelectLanguage(1);
  }
  // Declared before language so that it is destroyed after it and the folder outlives the object
  // that uses it.
  ProgramFolder folder;
  std::unique_ptr<Language> language;
};

}  // namespace

TEST(MessageBox, CaptionIsTheCaptionKeysTextOrTheTitle) {
  Languages english(false);
  RecordingMessageBoxes boxes;
  // Only its address matters: the box must receive the same pointer that the caller passed.
  int owner = 0;
  english.language->ShowMessage(&owner, u"SplitEnd", 4160);
  english.language->ShowMessageBox(nullptr, u"APELibraryTitle", u"APELibraryText", 48, {u"MACDll.dll"});
  // An empty caption key gives the program title, just as ShowMessage does, which takes no caption
  // at all.
  english.language->ShowMessageBox(nullptr, u"", u"SplitEnd", 64);

  ASSERT_EQ(boxes.Shown.size(), 3u);
  EXPECT_EQ(boxes.Shown[0].owner, &owner);
  EXPECT_EQ(boxes.Shown[0].caption, kAppTitle);
  EXPECT_EQ(boxes.Shown[0].text, u"Split completed!");
  EXPECT_EQ(boxes.Shown[0].type, 4160);
  EXPECT_EQ(boxes.Shown[1].owner, nullptr);
  EXPECT_EQ(boxes.Shown[1].caption, u"APE library error");
  EXPECT_EQ(boxes.Shown[1].text, u"Could not find \"MACDll.dll\" beside the program: its installation is incomplete.\nAPE file engine was disabled.");
  EXPECT_EQ(boxes.Shown[2].caption, kAppTitle);
}

TEST(MessageBox, LineBreaksAndArguments) {
  Languages english(false);
  RecordingMessageBoxes boxes;
  const std::u16string name = u"By number";
  // The second argument looks like a format itself. It must appear unchanged, as inserted text is
  // not searched for placeholders again.
  english.language->ShowMessage(nullptr, u"MaskDel", 36, {name, u"%n - %t"});
  // Each %.2d pads to two digits, so 0, 1, 2 become 00:01:02, while the plain %d leaves 62 as it
  // is.
  english.language->ShowMessage(nullptr, u"FileInfoRecurseTime", 64, {0, 1, 2, 62});
  english.language->ShowMessage(nullptr, u"HiddenTrack", 52, {u"03", 2.0});
  // Without arguments no formatting takes place, so the lone '%' is harmless, but the two
  // characters \\n still become a line break.
  english.language->ShowMessage(nullptr, u"100% done\\nthe two characters only", 64);

  ASSERT_EQ(boxes.Shown.size(), 4u);
  EXPECT_EQ(boxes.Shown[0].text, u"Are you sure you want to delete this mask?\n\nBy number:\n%n - %t");
  EXPECT_EQ(boxes.Shown[1].text, u"Total scan time         = 00:01:02 (62 seconds)");
  EXPECT_EQ(boxes.Shown[2].text,
            u"Track 03 has a pregap greater than 2 seconds and probably it is an hidden track!\n\nDo you want split it?");
  EXPECT_EQ(boxes.Shown[3].text, u"100% done\nthe two characters only") << "no arguments: '%' stays";

  // FormatMessageText fills in the arguments and leaves \\n as two characters; turning them into
  // line breaks belongs to showing the box.
  EXPECT_EQ(english.language->FormatMessageText(u"MaskDel", {name, u"x"}),
            u"Are you sure you want to delete this mask?\\n\\nBy number:\\nx");
  EXPECT_EQ(english.language->FormatMessageText(u"FileInfoRecurseTot", {12}), u"Total analyzed file(s)  = 12");
  EXPECT_EQ(english.language->FormatMessageText(u"", {12}), u"");
}

TEST(MessageBox, TheTypeAndTheAnswerPassThrough) {
  Languages english(false);
  RecordingMessageBoxes boxes;
  for (const int answer : {MB_ANSWER_YES, MB_ANSWER_NO}) {
    // The recorder gives back this value as if the user had pressed that button, and ShowMessage
    // must return it unchanged.
    boxes.Answer = answer;
    EXPECT_EQ(english.language->ShowMessage(nullptr, u"CueAssocNothing", 52), answer);
    EXPECT_EQ(boxes.Shown.back().type, 52);
  }
  boxes.Answer = MB_ANSWER_OK;
  EXPECT_EQ(english.language->ShowMessage(nullptr, u"SplitEnd", 68), MB_ANSWER_OK);
  EXPECT_EQ(boxes.Shown.back().type, 68);
}

TEST(MessageBox, UnknownKeyIsShownAsItself) {
  Languages french(true);
  RecordingMessageBoxes boxes;
  french.language->ShowMessage(nullptr, u"Can't find a .CUE file!", 48);
  french.language->ShowMessage(nullptr, u"NoVersionFound", 64);  // French does not list it
  // The caption and the text are looked up separately, and the arguments a and b go into the text.
  french.language->ShowMessageBox(nullptr, u"APELibraryTitle", u"MaskDel", 48, {u"a", u"b"});
  ASSERT_EQ(boxes.Shown.size(), 3u);
  EXPECT_EQ(boxes.Shown[0].text, u"Can't find a .CUE file!");
  EXPECT_EQ(boxes.Shown[1].text, u"NoVersionFound");
  EXPECT_EQ(boxes.Shown[2].caption, u"Erreur de la biblioth\u00E8que APE");
  EXPECT_EQ(boxes.Shown[2].text, u"Supprimer ce masque ?\n\na:\nb");
}

TEST(MessageBox, PlaceholdersThatDoNotFitFallBackToEnglishThenToTheText) {
  Languages french(true);
  RecordingMessageBoxes boxes;
  // French asks for a number where the program passes a file name: English fits.
  french.language->ShowMessage(nullptr, u"FileInfoRecurseOpen", 48, {u"x.mp3"});
  // No English text for this key: the translation is shown as it stands.
  french.language->ShowMessage(nullptr, u"Custom", 48, {u"text"});
  // Fewer arguments than placeholders, in a text that is its own key.
  french.language->ShowMessage(nullptr, u"Progress %s of %s", 48, {u"1"});
  // English itself does not fit either.
  french.language->ShowMessage(nullptr, u"FileInfoRecurseOpen", 48, {3.5});

  ASSERT_EQ(boxes.Shown.size(), 4u);
  // The English text used for a placeholder that does not fit comes without the marker, unlike the
  // one used for an empty translation.
  EXPECT_EQ(boxes.Shown[0].text, u"Unable to open file \"x.mp3\".");
  EXPECT_EQ(boxes.Shown[1].text, u"Valeur %d");
  // One argument for two placeholders leaves the whole text unformatted; the first %s is not
  // filled in either.
  EXPECT_EQ(boxes.Shown[2].text, u"Progress %s of %s");
  // A number with a fraction fits neither the %d of the French text nor the English one, so the
  // French text is shown with its placeholder.
  EXPECT_EQ(boxes.Shown[3].text, u"Impossible d'ouvrir le fichier %d.");
  EXPECT_EQ(french.language->FormatMessageText(u"FileInfoRecurseOpen", {u"y.wav"}), u"Unable to open file \"y.wav\".");
}

TEST(MessageBox, WithoutAServiceNothingIsShown) {
  Languages english(false);
  // The service is shared by the whole program, so the old one is kept and put back at the end for
  // whatever runs later.
  MessageBoxService* previous = GetMessageBoxService();
  SetMessageBoxService(nullptr);
  // Returns 0, which stands for no answer, since no box could be shown. An EXPECT lets the test go
  // on after a failure, so the service is still restored.
  EXPECT_EQ(english.language->ShowMessage(nullptr, u"SplitEnd", 64), 0);
  SetMessageBoxService(previous);
}
