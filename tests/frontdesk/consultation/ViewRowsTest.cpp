/*
 * Checks that the rows computed for the consultation list are the records the table's cursor would
 * visit, and that the list model shows them without moving that cursor. The first test compares
 * CollectViewRows with a real cursor walk over random entries, for several orders and filters. The
 * second loads a ConsultationListModel from a DataSet, reads cells, changes order and filter,
 * reloads and finally releases. The order and filter are set on the DataSet before the reload that
 * should show them.
 */
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/ViewRows.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QBrush>
#include <QColor>
#include <random>

namespace {

class ViewRowsTest : public ConsultationTest {
 protected:
  // The records of a view as the index walks them.
  static std::vector<quint32> walked(DataSet& t) {
    // Follows the cursor's current order and filter, and leaves the cursor at the end of the
    // table.
    std::vector<quint32> out;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) out.push_back(t.cursor().recno());
    return out;
  }
};

TEST_F(ViewRowsTest, RowsAreTheIndexOrderOfTheViewForEveryOrderAndFilter) {
  // Entries out of order, equal keys, deleted ones, memos.
  std::mt19937 rng(11);
  std::vector<Consult> entries;
  const QString consultants[] = {QStringLiteral("김"), QStringLiteral("이"), "A", ""};
  for (int i = 0; i < 300; ++i) {
    // Three months, five days and three hours give 45 date and time pairs for 300 entries, so many
    // keys are equal and the order among ties is compared too.
    Consult c = entry(QStringLiteral("2026.%1.%2").arg(1 + rng() % 3, 2, 10, QLatin1Char('0')).arg(1 + rng() % 5, 2, 10, QLatin1Char('0')),
                      QStringLiteral("%1:00").arg(9 + rng() % 3, 2, 10, QLatin1Char('0')), consultants[rng() % 4],
                      QStringLiteral("고객%1").arg(rng() % 40), rng() % 3 == 0 ? QStringLiteral("완료") : QString());
    c.fields[10] = QString::number(rng() % 20).rightJustified(10);
    c.fields[9] = consultants[rng() % 4];
    c.memo = rng() % 4 == 0 ? QStringLiteral("안전화 지참") : QStringLiteral("메모 %1").arg(i);
    entries.push_back(c);
  }
  add(entries);
  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  // Removes 18 records, numbers 5, 22 and so on up to 294, after they were stored, so the
  // comparison also covers deleted records.
  for (quint32 r = 5; r <= 300; r += 17) {
    t.cursor().go(r);
    t.cursor().remove();
    t.cursor().unlockRecord();
  }
  // The last filter matches no entry, since the names are 고객 with a number; both sides must then
  // be empty.
  const QString filters[] = {QString(), QStringLiteral("KVFRONT77 <> \"완료\""), QStringLiteral("\"안전화\" $ KVFRONT88"),
                             QStringLiteral("\"고객1\" $ KVFRONT65 .and. KVFRONT77 = \"완료\""), QStringLiteral("\"없음\" $ KVFRONT04")};
  for (int order = 0; order <= 6; ++order) {
    for (const QString& f : filters) {
      t.cursor().setOrder(order);
      if (f.isEmpty())
        t.cursor().clearFilter();
      else
        t.cursor().setFilter(cp949::encode(f).toStdString());
      EXPECT_EQ(CollectViewRows(t.sharedTable(), order, t.cursor().filter()), walked(t))
          << "order " << order << " filter " << f.toStdString();
    }
  }
}

TEST_F(ViewRowsTest, ModelReadsRowsOfItsOwnAndNeverMovesTheDataSet) {
  const auto r = add({entry("2026.03.02", "09:00", QStringLiteral("김"), QStringLiteral("둘째")),
                      entry("2026.03.01", "09:00", QStringLiteral("이"), QStringLiteral("첫째"), QStringLiteral("완료")),
                      entry("2026.03.03", "09:00", QStringLiteral("박"), QStringLiteral("셋째"))});
  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  t.cursor().go(r[2]);
  // Taken before the model holds the table, so the end of the test can check that release() gives
  // back what reload() took.
  const long holders = t.sharedTable().use_count();
  ConsultationListModel model;
  model.reload(&t);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.recordAt(0), r[1]);
  EXPECT_EQ(model.text(0, "KVFRONT04"), QStringLiteral("첫째"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "2026.03.01");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("상담일자"));
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("구분"));
  EXPECT_EQ(model.data(model.index(0, 8)).toString(), QStringLiteral("완료"));
  // By date the records stand as r[1], r[0], r[2], which puts r[0] in row 1. A record outside the
  // view gives -1.
  EXPECT_EQ(model.rowOfRecord(r[0]), 1);
  EXPECT_EQ(model.rowOfRecord(99), -1);
  EXPECT_EQ(t.cursor().recno(), r[2]);  // reading rows moved nothing

  model.setMarkedField("KVFRONT01");
  EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));

  // The view's filter and order come from the DataSet.
  t.cursor().setOrder("KVFRONT03");
  t.cursor().setFilter(cp949::encode(QStringLiteral("KVFRONT77 <> \"완료\"")).toStdString());
  model.reload(&t);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.text(0, "KVFRONT03"), QStringLiteral("김"));
  EXPECT_EQ(model.text(1, "KVFRONT03"), QStringLiteral("박"));

  // Released: no rows and no hold on the table.
  model.release();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(t.sharedTable().use_count(), holders);
}

}  // namespace
