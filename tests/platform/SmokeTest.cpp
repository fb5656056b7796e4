/*
 * Sends UTF-16 text with a surrogate pair through UTF-8 and back, unchanged.
 */
#include <gtest/gtest.h>

#include "platform/Unicode.h"

TEST(Unicode, RoundTripsAPair) {
  std::u16string text = u"a\u00e9\U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}
