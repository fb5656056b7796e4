// ID3v2.3 frames: decoding bodies, rendering them back, flags and their extra values,
// the report rows of each frame class.
#include <gtest/gtest.h>

#include "baselib/tags/COMM_Frame.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/LINK_Frame.h"
#include "baselib/tags/NULL_Frame.h"
#include "baselib/tags/TEXT_Frame.h"
#include "baselib/tags/TXXX_Frame.h"
#include "baselib/tags/TagError.h"
#include "baselib/tags/WXXX_Frame.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::HexBytes;
using Text = std::optional<std::u16string>;

namespace {

// A factory result of null is replaced by a NULL_Frame over the same bytes and flags, so callers
// may dereference the frame unchecked. Both body and factory die on return, so the tests rely on a
// frame that keeps no pointer into either.
std::unique_ptr<Base_Frame> FromBody(const std::string& id, const std::string& hex, FrameFlags flags = {}) {
  const std::vector<uint8_t> body = HexBytes(hex);
  ID3v2_Tags factory;
  auto frame = factory.CreateFrame(id, body.size(), body.data(), flags);
  if (!frame) frame = std::make_unique<NULL_Frame>(id, body.size(), body.data(), flags);
  return frame;
}

// One trailing line feed is cut off, so that the expected rows can be written as plain single-line
// strings.
std::string Row(const Base_Frame& frame) {
  std::string report = tagtest::Report(frame);
  if (!report.empty() && report.back() == '\n') report.pop_back();
  return report;
}

// The rendered frame, and a check that its size field agrees with the bytes after it.
std::vector<uint8_t> Render(Base_Frame& frame) {
  const auto bytes = tagtest::Rendered(frame);
  EXPECT_GE(bytes.size(), 10u);
  // EXPECT_GE does not end the function, so this guard keeps a short rendering from being indexed
  // out of range.
  if (bytes.size() >= 10) {
    // The size is a plain big-endian 32-bit number with eight bits to a byte, unlike the synchsafe
    // size of the tag header, and it leaves out the ten header bytes.
    const uint32_t size = (uint32_t{bytes[4]} << 24) | (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) | bytes[7];
    EXPECT_EQ(size, bytes.size() - 10) << "size field and body disagree";
  }
  return bytes;
}

}  // namespace

TEST(ID3v2Frames, DecodeTextBodies) {
  struct Case {
    const char* name;
    std::string body;
    bool unicode;
    Text text;
    std::string rendered;  // the body as we write it back
  };
  // The text ends at the first terminator or at the end of the body, and half a UTF-16 unit is
  // dropped: 41 00 42 gives just A. A mark with nothing after it is an empty string, while a lone
  // FF is no text, yet both render alike. Rendering adds a missing terminator and turns big-endian
  // input into little-endian.
  const Case cases[] = {
      {"UTF-16 little-endian", "01 FF FE 41 00 42 00 00 00", true, u"AB", "01 FF FE 41 00 42 00 00 00"},
      {"UTF-16 big-endian", "01 FE FF 00 41 00 42 00 00", true, u"AB", "01 FF FE 41 00 42 00 00 00"},
      {"UTF-16 without a mark", "01 41 00 42 00", true, u"AB", "01 FF FE 41 00 42 00 00 00"},
      {"UTF-16 odd last byte", "01 FF FE 41 00 42", true, u"A", "01 FF FE 41 00 00 00"},
      {"UTF-16 mark only", "01 FF FE", true, u"", "01 FF FE 00 00"},
      {"UTF-16 one byte", "01 FF", true, std::nullopt, "01 FF FE 00 00"},
      {"1252 without terminator", "00 41 42", false, u"AB", "00 41 42 00"},
      {"1252 euro sign", "00 80 E9 00 58", false, u"\u20AC\u00E9", "00 80 E9 00"},
      {"other encoding is 1252", "03 C3 A9", false, u"\u00C3\u00A9", "00 C3 A9 00"},
      {"encoding byte only", "00", false, std::nullopt, "00 00"},
  };
  for (const Case& c : cases) {
    auto frame = FromBody("TIT2", c.body);
    auto* text = dynamic_cast<TEXT_Frame*>(frame.get());
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_EQ(text->GetUnicode(), c.unicode) << c.name;
    EXPECT_EQ(text->GetText(), c.text) << c.name;
    const auto bytes = Render(*frame);
    // The body starts at byte 10, after the identifier, size and two flag bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()), HexBytes(c.rendered)) << c.name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TIT2");
  }
}

TEST(ID3v2Frames, DecodeTheOtherKinds) {
  // The description is terminated but nothing follows it, so the value is absent rather than
  // empty, and the row says (none).
  auto txxx = FromBody("TXXX", "00 64 65 73 63 00");
  auto* t = dynamic_cast<TXXX_Frame*>(txxx.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetDescription(), Text(u"desc"));
  EXPECT_EQ(t->GetValue(), std::nullopt);
  EXPECT_EQ(Row(*txxx), "   [>] TXXX....................... (none) [\"desc\"]");

  // The encoding byte governs just the description; the URL stays one byte per character. The 11
  // bytes read become 12 (0C) when written, because the URL gains a terminator.
  auto wxxx = FromBody("WXXX", "01 FF FE 68 00 00 00 68 74 74 70");
  auto* w = dynamic_cast<WXXX_Frame*>(wxxx.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetDescription(), Text(u"h"));
  EXPECT_EQ(w->GetURL(), Text(u"http"));
  EXPECT_EQ(Row(*wxxx), "   [>] WXXX....................... \"http\" [\"h\"]");
  EXPECT_EQ(Render(*wxxx), HexBytes("57 58 58 58 00 00 00 0C 00 00 | 01 FF FE 68 00 00 00 68 74 74 70 00"));

  // The zero right after the three language bytes ends the description at once. It is therefore
  // present but empty, which the row shows as [""] instead of leaving the brackets out.
  auto comm = FromBody("COMM", "00 65 6E 67 00 74 65 78 74");
  auto* c = dynamic_cast<COMM_Frame*>(comm.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetLanguage(), Text(u"eng"));
  EXPECT_EQ(c->GetDescription(), Text(u""));
  EXPECT_EQ(c->GetText(), Text(u"text"));
  EXPECT_EQ(Row(*comm), "   [>] COMM....................... {eng} \"text\" [\"\"]");

  // Two bytes are too few for a language code, so none is reported, but the frame still does not
  // count as empty.
  auto shortComm = FromBody("USLT", "01 64 65");
  auto* sc = dynamic_cast<COMM_Frame*>(shortComm.get());
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(sc->GetLanguage(), std::nullopt);
  EXPECT_FALSE(sc->IsEmpty());

  // A link body has no encoding byte: the URL starts at its first byte and stops at the zero, so
  // the FF behind it is ignored.
  auto link = FromBody("WOAR", "68 74 74 70 00 FF");
  auto* l = dynamic_cast<LINK_Frame*>(link.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetURL(), Text(u"http"));
  EXPECT_EQ(Row(*link), "   [>] WOAR....................... \"http\"");

  auto priv = FromBody("PRIV", "6F 00 01 02 FF");
  EXPECT_EQ(std::u16string(priv->GetFrameClassName()), u"NULL_Frame");
  EXPECT_EQ(Row(*priv), "   [>] PRIV....................... (unmanaged frame data)");
  EXPECT_EQ(Render(*priv), HexBytes("50 52 49 56 00 00 00 05 00 00 | 6F 00 01 02 FF"));
}

TEST(ID3v2Frames, ClassNamesAndFactory) {
  struct Case {
    const char* id;
    std::u16string className;
  };
  // Identifiers are case-sensitive in part: ipls and user get the class of their upper-case kind,
  // whereas tit2 falls through to NULL_Frame.
  const Case cases[] = {{"TIT2", u"TEXT_Frame"}, {"TXXX", u"TXXX_Frame"}, {"IPLS", u"TEXT_Frame"},
                        {"ipls", u"TEXT_Frame"}, {"WCOM", u"LINK_Frame"}, {"WXXX", u"WXXX_Frame"},
                        {"COMM", u"COMM_Frame"}, {"USLT", u"COMM_Frame"}, {"user", u"COMM_Frame"},
                        {"tit2", u"NULL_Frame"}, {"APIC", u"NULL_Frame"}, {"PRIV", u"NULL_Frame"}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(FromBody(c.id, "00 41 00")->GetFrameClassName()), c.className) << c.id;
  }
}

TEST(ID3v2Frames, FlagsAndGroupIdentity) {
  // Format flag 0x20 puts a group byte before the encoding byte. Here 07 is taken off first, then
  // 00 41 decodes as A; the rendered size is 4, one group byte plus three of text with its new
  // terminator.
  auto grouped = FromBody("TIT2", "07 00 41", FrameFlags{0x80, 0x20});
  EXPECT_EQ(grouped->GetGroupId(), 7);
  EXPECT_EQ(dynamic_cast<TEXT_Frame*>(grouped.get())->GetText(), Text(u"A"));
  EXPECT_EQ(Render(*grouped), HexBytes("54 49 54 32 00 00 00 04 80 20 | 07 | 00 41 00"));

  auto odd = FromBody("TIT2", "00 41", FrameFlags{0x1F, 0x1F});
  const auto bytes = Render(*odd);
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[9], 0) << "unknown flag bits are written 0";

  const std::vector<uint8_t> body = HexBytes("00 41");
  try {
    // 0xC0 sets the compression bit 0x80 and the encryption bit 0x40 together; the message shows
    // that compression is tested first.
    TEXT_Frame frame("TIT2", body.size(), body.data(), FrameFlags{0, 0xC0});
    FAIL() << "a compressed frame was built";
  } catch (const TagError& e) {
    EXPECT_STREQ(e.what(), "[Base_Frame::Base_Frame] Compression currently is not supported by ID3v2 frames.");
  }
  try {
    // NULL_Frame refuses encryption too, although it does not interpret its bytes, because the
    // check sits in the shared base constructor.
    NULL_Frame frame("PRIV", body.size(), body.data(), FrameFlags{0, 0x40});
    FAIL() << "an encrypted frame was built";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[Base_Frame::Base_Frame] Encryption currently is not supported by ID3v2 frames.");
  }
}

TEST(ID3v2Frames, RenderFromValues) {
  // A missing language is written as ENG and a missing description as a bare terminator: 1 + 3 + 1
  // + 2 bytes make the size 7.
  COMM_Frame noLanguage("COMM", u"x", std::nullopt, std::nullopt, false);
  EXPECT_EQ(Render(noLanguage), HexBytes("43 4F 4D 4D 00 00 00 07 00 00 | 00 45 4E 47 00 78 00"));
  COMM_Frame german("COMM", u"x", std::nullopt, u"deu", false);
  // Byte 10 is the encoding, so the language fills bytes 11 to 13.
  EXPECT_EQ(Render(german)[11], 'd');
  // A code that is not three characters long is replaced by ENG as a whole, not padded, in the
  // report as well as in the bytes.
  COMM_Frame twoLetters("COMM", u"x", std::nullopt, u"de", false);
  EXPECT_EQ(Render(twoLetters)[11], 'E');
  EXPECT_EQ(Row(twoLetters), "   [>] COMM....................... {ENG} \"x\"");
  // Three characters pass the length test, and those outside the code page become one question
  // mark each, so the field keeps its width of three bytes.
  COMM_Frame outside1252("COMM", u"x", std::nullopt, u"\u0416\u0416\u0416", false);
  const auto cyr = Render(outside1252);
  EXPECT_EQ(std::string(cyr.begin() + 11, cyr.begin() + 14), "???");

  // Absent text still renders a valid body of five bytes: encoding, byte order mark and a two-byte
  // terminator.
  TEXT_Frame empty("TIT2", std::nullopt, true);
  EXPECT_EQ(Render(empty), HexBytes("54 49 54 32 00 00 00 05 00 00 | 01 FF FE 00 00"));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(Row(empty), "   [>] TIT2....................... (none)");

  TXXX_Frame both("TXXX", u"v", u"d", false);
  EXPECT_EQ(Render(both), HexBytes("54 58 58 58 00 00 00 05 00 00 | 00 64 00 76 00"));
  EXPECT_EQ(Row(both), "   [>] TXXX....................... \"v\" [\"d\"]");
}

TEST(ID3v2Frames, SizeComesFromTheConvertedBytes) {
  // Characters whose conversion takes another number of bytes than units: a pair of
  // surrogates, characters outside code page 1252, an unpaired surrogate.
  for (const std::u16string& text : {std::u16string(u"a\U0001F600b"), std::u16string(u"\u0141\u4E2D"),
                                     std::u16string(1, char16_t(0xD800))}) {
    // The renderings are discarded because the check is inside Render, which compares the size
    // field with the bytes that follow. The unpaired surrogate is built by count and value, since
    // a string literal may not name one.
    for (bool unicode : {false, true}) {
      TEXT_Frame frame("TIT2", text, unicode);
      Render(frame);
      COMM_Frame comm("COMM", text, text, std::nullopt, unicode);
      Render(comm);
      TXXX_Frame txxx("TXXX", text, text, unicode);
      Render(txxx);
    }
  }
}

TEST(ID3v2Frames, ChangesDropTheRendering) {
  TEXT_Frame frame("TIT2", u"A", false);
  // The rendering is kept until a value really changes: setting the same encoding leaves it
  // prepared, setting the other one drops it.
  frame.PrepareData();
  frame.SetUnicode(false);
  EXPECT_TRUE(frame.IsPrepared()) << "same choice";
  frame.SetUnicode(true);
  EXPECT_FALSE(frame.IsPrepared());
  // Byte 10 is the encoding byte, so 1 proves that the frame was rendered anew and not from the
  // old bytes.
  EXPECT_EQ(Render(frame)[10], 1);
  frame.Clear();
  EXPECT_TRUE(frame.IsEmpty());
  EXPECT_EQ(frame.GetFrameID(), "TIT2") << "Clear keeps the identifier";
}
