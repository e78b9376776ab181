// The data-folder tool's attendance rows: the demo members clocked in for a day, once.

#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "tests/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Runs the data-folder program as a separate process, then opens the attendance table it left, so
// that both the printed counts and the stored rows are checked. Each test fills a temporary folder
// of its own with --demo before it tries --clock-in on it. tool() brings back the exit code and
// both output streams, and RosterOf() reads one day's rows. The exit code starts at -1, which none
// of the tests expects, so a run without a result can't pass for a success or a refusal.
struct ToolOutput {
  int exitCode = -1;
  QString out, err;
};

ToolOutput tool(const QStringList& args, const QString& programFolder = {}) {
  QProcess p;
  if (!programFolder.isEmpty()) {
    // setProcessEnvironment replaces the child's whole environment, so the variable is added to a
    // copy of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVELA_HOME", programFolder);
    p.setProcessEnvironment(env);
  }
  p.start(QStringLiteral(QV_BINARY_DIR "/bin/quorvela-datafolder"), args);
  // A program that can't be started, or that takes over two minutes, gives the default result:
  // exit code -1 and empty texts.
  if (!p.waitForFinished(120000)) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The roster rows of a day: member number -> (area, team, attendance).
std::map<QString, QStringList> RosterOf(const QString& folder, const QString& day) {
  // A second row of the same member on that day would overwrite the first, so size() counts
  // distinct members.
  std::map<QString, QStringList> rows;
  DataSet roster;
  OpenAttendanceTable(folder, roster, false);
  for (roster.cursor().first(); !roster.cursor().eof(); roster.cursor().next())
    if (roster.trimmed("PJG00") == day)
      rows[roster.trimmed("PJG01")] = {roster.trimmed("PJG05"), roster.trimmed("PJG06"), roster.trimmed("PJG21"),
                                      roster.trimmed("PJG03"), roster.trimmed("PJG08")};
  return rows;
}

TEST(DemoAttendanceTool, ClocksInTheMembersForADayOnce) {
  TempDir root;
  const QString folder = root.file("data");
  const ToolOutput demo = tool({folder, "--demo"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  // The demo comes with its members clocked in for today's business day.
  const size_t today = RosterOf(folder, DefaultBusinessDay()).size() +
                       RosterOf(folder, DefaultBusinessDay(QDateTime::currentDateTime().addSecs(-60))).size();
  // The demo run may fall just before a change of business day, so the day of a minute ago is
  // counted too. Usually both calls name the same day and 50 rows count as 100, which is why only
  // a lower bound is checked.
  EXPECT_GE(today, 50u);

  {  // one member excluded from attendance
    // The scope ends this DataSet before the next process works on the same folder.
    DataSet members;
    OpenMemberTable(folder, members, false);
    members.cursor().first();
    members.cursor().lockRecord();
    members.setText("PJP61", QStringLiteral("제외"));
    members.cursor().unlockRecord();
  }
  const ToolOutput first = tool({folder, "--clock-in", "2026.03.14"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // The demo has 50 members, and the one excluded above leaves 49.
  EXPECT_TRUE(first.out.contains("2026.03.14: 49 members clocked in, 0 had clocked in already")) << first.out.toStdString();
  const auto rows = RosterOf(folder, "2026.03.14");
  ASSERT_EQ(rows.size(), 49u);
  EXPECT_EQ(rows.count("1"), 0u) << "the excluded member";
  const QStringList two = rows.at("2");  // team 2: 강남2팀 in 강남
  // two[3] is compared with itself, so the age class may be any text here; the next check only
  // asks that there is one.
  EXPECT_EQ(two, (QStringList{QStringLiteral("강남"), QStringLiteral("강남2팀"), QStringLiteral("출근"), two[3], "2"}));
  EXPECT_FALSE(two[3].isEmpty()) << "age class";

  const ToolOutput again = tool({folder, "--clock-in", "2026.03.14"});
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_TRUE(again.out.contains("0 members clocked in, 49 had clocked in already")) << again.out.toStdString();
  EXPECT_EQ(RosterOf(folder, "2026.03.14").size(), 49u);
}

TEST(DemoAttendanceTool, WithoutADayTheProgramsBusinessDay) {
  TempDir root;
  const QString folder = root.file("data");
  ASSERT_EQ(tool({folder, "--demo"}).exitCode, 0);
  // The day comes from SetDate in the program folder, which tool() hands over as QUORVELA_HOME.
  // Nobody is excluded in this test, so all 50 members get a row.
  root.write("program/LOG/KVSTRING.INI", "[PjOrder]\r\nSetDate=2026.01.02\r\n");
  const ToolOutput r = tool({folder, "--clock-in"}, root.file("program"));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(RosterOf(folder, "2026.01.02").size(), 50u);
}

TEST(DemoAttendanceTool, WrongDaysAreRefused) {
  TempDir root;
  const QString folder = root.file("data");
  ASSERT_EQ(tool({folder, "--demo"}).exitCode, 0);
  // The first day is well formed but not in the calendar, the second is no date at all, and the
  // third call combines two options that don't go together.
  EXPECT_EQ(tool({folder, "--clock-in", "2026.02.30"}).exitCode, 2);
  EXPECT_EQ(tool({folder, "--clock-in", "tomorrow"}).exitCode, 2);
  EXPECT_EQ(tool({folder, "--demo", "--clock-in"}).exitCode, 2);
  EXPECT_EQ(RosterOf(folder, "2026.02.30").size(), 0u);
}

}  // namespace
