/*
 * Checks that the wait cursor is tied to the lifetime of a scope object, through nested scopes and
 * through an exception. Both tests read the application-wide override cursor, so each must leave
 * it cleared.
 */
#include "core/ui/HourglassCursor.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// overrideCursor() is null when no override is set, so the pointer is tested first.
bool hourglassShown() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

TEST(HourglassCursor, ShownWhileInScopeAndGoneAfterNestedScopes) {
  ASSERT_FALSE(hourglassShown());
  {
    HourglassCursor outer;
    EXPECT_TRUE(hourglassShown());
    {
      HourglassCursor inner;
      EXPECT_TRUE(hourglassShown());
    }
    EXPECT_TRUE(hourglassShown());  // the inner scope leaves the outer's hourglass
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(HourglassCursor, GoesAwayWhenTheWorkThrows) {
  try {
    HourglassCursor hourglass;
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
