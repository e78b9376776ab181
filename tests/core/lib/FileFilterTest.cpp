// File-dialog filters: Qt's form, every extension in any case.

#include "core/lib/FileFilter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The patterns of a filter as a file dialog applies them (wildcards, case kept).
bool shows(const QString& filter, const QString& file) {
  const qsizetype open = filter.indexOf(QLatin1Char('(')), close = filter.lastIndexOf(QLatin1Char(')'));
  for (const QString& pattern : filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
    if (re.match(file).hasMatch()) return true;
  }
  return false;
}

TEST(FileFilter, ExcelFilesInAnyCaseAndNothingElse) {
  const QString filter = FileFilter(QStringLiteral("엑셀 파일"), {"xlsx", "xls"});
  EXPECT_EQ(filter, QStringLiteral("엑셀 파일 (*.[xX][lL][sS][xX] *.[xX][lL][sS])"));
  EXPECT_FALSE(filter.contains(QLatin1Char('|')));
  struct Case {
    const char* file;
    bool shown;
  };
  const Case cases[] = {{"code.xls", true},   {"CODE.XLS", true},   {"Code.Xlsx", true}, {"code.xlsx", true},
                        {"code.XLSX", true},  {"code.txt", false},  {"xls", false},      {"code.xlsm", false},
                        {"코드표.xls", true}, {"a.b.XLS", true}};
  for (const Case& c : cases) EXPECT_EQ(shows(filter, QString::fromUtf8(c.file)), c.shown) << c.file;
}

TEST(FileFilter, SeveralFiltersJoinedAsQtTakesThem) {
  const QString filters = FileFilters({FileFilter(QStringLiteral("사진"), {"jpg", "bmp"}), AllFilesFilter()});
  EXPECT_EQ(filters, QStringLiteral("사진 (*.[jJ][pP][gG] *.[bB][mM][pP]);;모든 파일 (*)"));
  EXPECT_TRUE(shows(FileFilter(QStringLiteral("사진"), {"jpg"}), QStringLiteral("PHOTO.JPG")));
}

}  // namespace
