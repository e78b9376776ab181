/*
 * Deletes what is attached to a member, site or team: pictures, history lines, document entries,
 * and anniversaries with their planner lines. The three Delete functions go through deleteData to
 * RunCascadeDelete, which works step by step and notes in CascadeResult what went and what is
 * left. The record itself is not deleted here; the returned bool tells the caller whether all
 * steps went through. When they did not, CascadeFailureText makes the message from the same
 * result. An error stops the remaining steps but does not bring back rows already deleted.
 */
#include "staffing/registers/CascadeDelete.h"

#include "core/data/EventLog.h"
#include "core/data/LockedWrite.h"
#include "core/data/RecordFiles.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "staffing/attachments/AnniversaryPlanner.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace {

constexpr int kNumberWidth = 10;

// A table that is not there counts as having nothing to delete, so its step is passed over without
// an error.
bool tableExists(const QString& folder, const char* fileName) {
  return QFileInfo(paths::resolvePath(folder, QString::fromLatin1(fileName))).isFile();
}

std::string keyBytes(const QString& key) {
  const QByteArray b = cp949::encode(key);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Deletes, one by one, every row whose field equals key (blanks at the end aside),
// found by seeking key on tag; before a row goes, beforeDelete may look at it.
// counted receives the number of rows deleted so far (also when an error escapes).
template <typename F>
void deleteRows(DataSet& table, const char* tag, const char* field, const QString& key, int& counted,
                F beforeDelete) {
  xbase::Cursor& c = table.cursor();
  c.setOrder(std::string(tag));
  const std::string seekKey = keyBytes(key);
  const QString wanted = TrimRightText(key);
  // Each pass deletes one row; the bound only guards against a row that will not go.
  for (std::uint32_t pass = 0, limit = c.recordCount() + 1; pass <= limit; ++pass) {
    // Each pass seeks anew, as the row found last is gone. The field is compared as well, so the
    // loop ends when the seek stops on a row with another value.
    if (!c.seek(seekKey, false) || TrimRightText(table.text(field)) != wanted) return;
    beforeDelete(table);
    c.lockRecord();
    WriteLocked(c, [&] { c.remove(); });
    // Counted only after the removal was written, so the number is right even if the next row
    // fails.
    ++counted;
  }
}

void applyTimeout(DataSet& table, const CascadeOptions& options) {
  // Zero or less keeps the cursor's own timeout.
  if (options.lockTimeoutMs > 0) table.cursor().setLockTimeout(options.lockTimeoutMs);
}

QString kindName(QChar kind) {
  if (kind == QLatin1Char('P')) return QStringLiteral("회원");
  if (kind == QLatin1Char('S')) return QStringLiteral("현장");
  return QStringLiteral("팀");
}

QString eventKind(QChar kind) {
  if (kind == QLatin1Char('P')) return QStringLiteral("PJP");
  if (kind == QLatin1Char('S')) return QStringLiteral("PJS");
  return QStringLiteral("PJT");
}

struct Anniversary {
  QString date, calendar, content, name, note, yearly;
};

// Removes the planner lines of one anniversary: this year's day and, for a date in
// another year, its own day (each solar day once).
void removeAnniversaryLines(const Anniversary& a, const QString& folder, int lockTimeoutMs) {
  const int year = appclock::get().today().year();
  // Puts the current year in place of the date's own year and keeps the rest of the date.
  const QString thisYear = QString::number(year).rightJustified(4, QLatin1Char('0')) + CopyPadded(a.date, 5, 6);
  QSet<QString> days;
  auto removeOn = [&](const QString& date) {
    // Dates are compared by the day PlannerDayOf gives for them, so two dates that fall on one day
    // are posted once. A date that gives no day is skipped.
    const QString day = PlannerDayOf(date, a.calendar);
    if (day.isEmpty() || days.contains(day)) return;
    days.insert(day);
    PostPlannerLine(QStringLiteral("D"), date, a.content, a.note, a.name, a.calendar, folder, nullptr, lockTimeoutMs);
  };
  // With "N" and a date in another year only the date's own day is removed. With any other value
  // both go: for a date in 2019 and today in 2024, the 2024 day and the 2019 day.
  if (TrimText(a.yearly) != QLatin1String("N") || a.date.left(4) == thisYear.left(4)) removeOn(thisYear);
  removeOn(a.date);
}

}  // namespace

// Brings a number to the ten-byte form used as key. Ten bytes pass unchanged, with their blanks;
// "123" is trimmed and padded on the left to ten. A blank number, or one still longer than ten
// bytes after trimming, gives an empty key, which RunCascadeDelete refuses.
QString CascadeNumberKey(const QString& number) {
  if (IsBlank(number)) return QString();
  if (ByteLength(number) == kNumberWidth) return number;
  const QString t = TrimText(number);
  if (ByteLength(t) > kNumberWidth) return QString();
  return PadLeft(t, kNumberWidth);
}

CascadeResult RunCascadeDelete(QChar kind, const QString& number, const CascadeOptions& options) {
  CascadeResult r;
  const QString num = CascadeNumberKey(number);
  // Refusal comes before any file is opened, so a refused call has changed nothing.
  if (num.isEmpty() ||
      !(kind == QLatin1Char('P') || kind == QLatin1Char('S') || kind == QLatin1Char('T'))) {
    r.refused = true;
    r.error = IsBlank(number) ? QStringLiteral("번호가 비어 있습니다.")
                              : QStringLiteral("번호 '%1' 은(는) 10자를 넘습니다.").arg(TrimText(number));
    return r;
  }
  const QString folder = options.dataFolder.isEmpty() ? GetDataFolder() : options.dataFolder;
  // Two keys are in use: the history tables are searched by the number alone, while pictures,
  // documents and anniversaries take the kind letter in front of it.
  const QString key = QString(kind) + num;

  // The names must stand in the order of the finish calls below, because step indexes this list.
  // Members and sites have five steps; teams have no history step and so only four.
  QStringList steps = {QStringLiteral("사진 파일"), QStringLiteral("변경기록(삭제 기록)")};
  if (kind == QLatin1Char('P')) steps << QStringLiteral("작업 이력(PJPS)");
  if (kind == QLatin1Char('S')) steps << QStringLiteral("오더 이력(PJSS)");
  steps << QStringLiteral("첨부 문서 목록(KVDOC)") << QStringLiteral("기념일(KVMS)과 일정표 줄");
  int step = 0;
  int counted = 0;
  // Closes a step. Setting counted back to 0 keeps the rows of one step out of the count of the
  // next.
  auto finish = [&](const QString& what) {
    r.removed << what;
    ++step;
    counted = 0;
  };

  try {
    DeleteRecordImages(key, folder);
    finish(steps[step]);

    if (tableExists(folder, "KVEVENT.DBF")) {
      DataSet log;
      auto table = xbase::Table::open(paths::resolvePath(folder, "KVEVENT.DBF").toStdString(), xbase::OpenMode::Shared);
      table->setCommitLevel(IsAutoSaveMode() ? xbase::CommitLevel::Full : xbase::CommitLevel::Normal);
      log.attach(folder, QStringLiteral("KVEVENT.DBF"), table);
      applyTimeout(log, options);
      AppendEventLog(eventKind(kind), QStringLiteral("삭제"), num, QString(), log);
    }
    // Called even when the log table is missing; otherwise step would point at the wrong name from
    // here on.
    finish(steps[step]);

    if (kind != QLatin1Char('T')) {
      const bool member = kind == QLatin1Char('P');
      if (tableExists(folder, member ? "PJPS.DBF" : "PJSS.DBF")) {
        DataSet history;
        if (member)
          OpenMemberHistoryTable(folder, history, false, false);
        else
          OpenSiteHistoryTable(folder, history, false, false);
        applyTimeout(history, options);
        deleteRows(history, member ? "PJPS02" : "PJSS02", member ? "PJPS02" : "PJSS02", num, counted,
                   [](DataSet&) {});
      }
      // The text is built before finish runs, so it still gets the name and count of the step just
      // done.
      finish(QStringLiteral("%1 %2건").arg(steps[step]).arg(counted));
    }

    if (tableExists(folder, "KVDOC.DBF")) {
      DataSet docs;
      OpenDocumentTable(folder, docs, false, false);
      applyTimeout(docs, options);
      deleteRows(docs, "KVDOC01", "KVDOC01", key, counted, [](DataSet&) {});
    }
    finish(QStringLiteral("%1 %2건").arg(steps[step]).arg(counted));

    if (tableExists(folder, "KVMS.DBF")) {
      DataSet days;
      OpenAnniversaryTable(folder, days, true, false);
      applyTimeout(days, options);
      // The planner lines go before the record, so that a stop between the two
      // leaves the record, and deleting again removes both.
      deleteRows(days, "KVMS01", "KVMS01", key, counted, [&](DataSet& t) {
        // The values are assigned by position, in the order date, calendar, content, name, note,
        // yearly; KVMS05 therefore comes last.
        const Anniversary a{t.text("KVMS02"), t.text("KVMS03"), t.text("KVMS04"),
                            t.text("KVMS06"), t.text("KVMS08"), t.text("KVMS05")};
        removeAnniversaryLines(a, folder, options.lockTimeoutMs);
      });
    }
    finish(QStringLiteral("%1 %2건").arg(steps[step]).arg(counted));
    r.ok = true;
  } catch (const std::exception& e) {
    r.error = QString::fromUtf8(e.what());
    // A step broken off halfway appears in both lists. If the document step fails after 3 rows,
    // removed gets its name with "3건" and notRemoved the same name with "나머지", followed by the
    // anniversaries and the record itself.
    if (counted > 0) r.removed << QStringLiteral("%1 %2건").arg(steps[step]).arg(counted);
    for (int i = step; i < steps.size(); ++i) r.notRemoved << (i == step && counted > 0 ? steps[i] + QStringLiteral(" 나머지") : steps[i]);
    r.notRemoved << QStringLiteral("%1 자료 자체").arg(kindName(kind));
  }
  return r;
}

// Gives a blank text on success. A refusal and a stop halfway need different texts: after the
// first nothing was deleted, after the second the lists show how far it got.
QString CascadeFailureText(QChar kind, const CascadeResult& result) {
  if (result.ok) return QString();
  if (result.refused)
    return QStringLiteral("%1 삭제를 할 수 없습니다: %2\n\n번호 없이 관련 자료를 지우면 다른 %1의 자료까지 지워지므로 아무것도 지우지 않았습니다.")
        .arg(kindName(kind), result.error);
  return QStringLiteral("%1 삭제가 중간에 멈췄습니다.\n\n지운 자료: %2\n지우지 못한 자료: %3\n\n원인: %4\n\n잠시 후 다시 삭제하면 남은 자료를 마저 지웁니다.")
      .arg(kindName(kind), result.removed.isEmpty() ? QStringLiteral("없음") : result.removed.join(QStringLiteral(", ")),
           result.notRemoved.join(QStringLiteral(", ")), result.error);
}

namespace {

bool deleteData(QChar kind, const QString& number, const CascadeOptions& options) {
  CascadeResult r;
  {
    // An override cursor needs a GUI application, so under a plain QCoreApplication the deletion
    // runs without it.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    r = RunCascadeDelete(kind, number, options);
    // Restored before the message below, so that the box does not open under a wait cursor.
    if (gui) QGuiApplication::restoreOverrideCursor();
  }
  if (!r.ok) MessageOk(CascadeFailureText(kind, r));
  return r.ok;
}

}  // namespace

bool DeleteMemberData(const QString& number, const CascadeOptions& options) {
  return deleteData(QLatin1Char('P'), number, options);
}
bool DeleteSiteData(const QString& number, const CascadeOptions& options) {
  return deleteData(QLatin1Char('S'), number, options);
}
bool DeleteTeamData(const QString& number, const CascadeOptions& options) {
  return deleteData(QLatin1Char('T'), number, options);
}
