// The text that tells how much of a track is damaged and where.
#include <gtest/gtest.h>

#include <functional>

#include "audio/Audio_TrackDamage.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(TrackDamage, TellsHowMuchAndWhere) {
  struct Case {
    const char* Name;
    std::function<void(Audio_TrackDamage&)> Note;
    const char16_t* Text;
  };
  const Case cases[] = {
      {"nothing", [](Audio_TrackDamage&) {}, u""},
      {"frames and bytes, summed over their stretches",
       [](Audio_TrackDamage& d) {
         d.Add(58200, 59000, 5, u"frame", 3000);
         d.Add(59500, 60000, 7, u"frame", 5204);
       },
       u"12 frames (8204 bytes) damaged at 58.20-60.00 s"},
      {"one frame, one byte", [](Audio_TrackDamage& d) { d.Add(1000, 1500, 1, u"frame", 1); },
       u"1 frame (1 byte) damaged at 1.00-1.50 s"},
      {"bytes alone", [](Audio_TrackDamage& d) { d.Add(2000, 2000, 0, {}, 1000); },
       u"1000 bytes damaged at 2.00-2.00 s"},
      {"neither", [](Audio_TrackDamage& d) { d.Add(2000, 3250, 0, {}, 0); }, u"audio damaged at 2.00-3.25 s"},
      // A damaged unit at the very end is the cut itself.
      {"an early end takes the stretches from there on",
       [](Audio_TrackDamage& d) {
         d.Add(1000, 1100, 1, u"frame", 40);
         d.Add(41070, 41163, 1, u"frame", 300);
         d.EndsEarly(41070);
       },
       u"1 frame (40 bytes) damaged at 1.00-1.10 s; audio ends early at 41.07 s"},
      {"an early end alone", [](Audio_TrackDamage& d) { d.EndsEarly(41070); }, u"audio ends early at 41.07 s"},
      {"a format's own words after the rest",
       [](Audio_TrackDamage& d) {
         d.AddText(u"2 packets lost");
         d.EndsEarly(500);
       },
       u"audio ends early at 0.50 s; 2 packets lost"},
      {"a step that said damaged and no more", [](Audio_TrackDamage& d) { d.MarkDamaged(); },
       u"part of its source was damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Audio_TrackDamage damage;
    c.Note(damage);
    EXPECT_EQ(testsupport::U8(damage.Text()), testsupport::U8(c.Text));
    EXPECT_EQ(damage.Any(), *c.Text != 0);
  }
}

}  // namespace
