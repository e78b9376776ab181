// Opening a saved file through the opener the program hands over: the opener gets the
// file; without an opener, or when it could not open the file, the user is told with
// the file's path.

#include "core/print/SavedFileOpener.h"

#include "tests/core/print/ExcelTestSupport.h"

#include <QDir>

TEST(SavedFileOpener, OpensThroughTheHandedOpenerAndTellsWhenNothingOpened) {
  exceltest::Environment env;
  const QString file = QStringLiteral("/srv/kv/DOC/통화.xlsx");
  const struct {
    const char* name;
    bool handed;
    bool opens;
  } cases[] = {{"no opener handed", false, false}, {"opener fails", true, false}, {"opener opens", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.prompter->asked.clear();
    QStringList asked;
    if (c.handed)
      SetSavedFileOpener([&](const QString& path) {
        asked << path;
        return c.opens;
      });
    EXPECT_EQ(OpenSavedFile(file), c.opens);
    SetSavedFileOpener({});
    EXPECT_EQ(asked, c.handed ? QStringList{file} : QStringList{});
    if (c.opens) {
      EXPECT_TRUE(env.prompter->texts("ok").isEmpty());
    } else {
      ASSERT_EQ(env.prompter->texts("ok").size(), 1);
      EXPECT_TRUE(env.prompter->texts("ok")[0].startsWith(QStringLiteral("이 파일을 열 수 있는 프로그램이 없어")));
      EXPECT_TRUE(env.prompter->texts("ok")[0].contains(QDir::toNativeSeparators(file)));
    }
  }
}
