// File-dialog filters: Qt's form, as the user reads them. Matching in any letter case
// is the file dialog's (tests/core/ui/DialogPrompterTest.cpp).

#include "core/lib/FileFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, ReadableExtensionsInQtsForm) {
  const QString filter = FileFilter(QStringLiteral("엑셀 파일"), {"xlsx", "xls"});
  EXPECT_EQ(filter, QStringLiteral("엑셀 파일 (*.xlsx *.xls)"));
  EXPECT_FALSE(filter.contains(QLatin1Char('|')));
  EXPECT_FALSE(filter.contains(QLatin1Char('[')));
}

TEST(FileFilter, SeveralFiltersJoinedAsQtTakesThem) {
  const QString filters = FileFilters({FileFilter(QStringLiteral("사진"), {"jpg", "bmp"}), AllFilesFilter()});
  EXPECT_EQ(filters, QStringLiteral("사진 (*.jpg *.bmp);;모든 파일 (*)"));
}

}  // namespace
