/*
 * Checks that lines are copied into a Qt string list, empty ones included, and either follow or
 * replace what it held. A null on either side changes nothing, even when replacing.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/program/WindowHelpers.h"
#include "baselib/text/TextLine.h"

TEST(TextLineToStrings, AppendsOrReplaces) {
  TextLine lines;
  lines.Lines = {u"first", u"", u"dritte \u00fc"};
  QStringList list{QStringLiteral("kept")};
  TextLineToStrings(&list, &lines, false);
  EXPECT_EQ(list, (QStringList{"kept", "first", "", QString::fromUtf8("dritte \u00fc")}));
  TextLineToStrings(&list, &lines, true);
  EXPECT_EQ(list.size(), 3);
  TextLineToStrings(nullptr, &lines, true);
  TextLineToStrings(&list, nullptr, true);
  EXPECT_EQ(list.size(), 3);
}
