/*
 * Fills the consultation register with 36 invented entries and prints the outcome for the tool.
 * AddDemoConsultations walks a date and time forward from a fixed start, draws callers, titles and
 * texts from one seeded generator and commits record by record. ReportDemoConsultations turns its
 * count and failure list into output lines and a success flag. Callers are taken from the people
 * list, so it has to be filled before the call.
 */
#include "tools/datafolder/DemoConsultations.h"

#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"

#include <QDate>
#include <QTextStream>
#include <QTime>

namespace {

constexpr int kEntries = 36;
constexpr quint32 kSeed = 20240520;

const char* const kConsultants[] = {"김실장", "이과장", "박대리"};
const char* const kTitles[] = {"인력요청", "단가문의", "작업취소", "결제문의", "근무문의", "기타"};
const char* const kOthers[] = {"", "", "재통화 요망", "현장 방문 예정", "문자 발송함", ""};
const char* const kWalkIns[] = {"방문고객 홍길동", "신규문의 김영수", "익명 문의", "인테리어 업체 문의"};
const char* const kTexts[] = {
    "내일 오전 7시 일반잡부 3명 요청",
    "일당 단가 문의\n주말 단가 별도 안내함",
    "우천으로 작업 취소 요청\n배정된 인원에게 연락 완료",
    "지난달 결제 금액 확인 요청\n세금계산서 재발행 요청\n담당자에게 전달",
    "장기 근무 가능 여부 문의",
    "철근공 2명, 목수 1명 요청\n작업기간 3일\n현장 주소 문자로 받음\n안전화 지참 안내\n조식 제공\n"
    "주차 불가, 대중교통 이용\n작업 종료 후 정산\n현장소장 연락처 확인함",
    "견적 요청\n다음주 화요일 방문 상담 예정",
};

}  // namespace

int AddDemoConsultations(const QString& folder, const QStringList& tables, const QList<DemoPerson>& people,
                         QStringList* failed) {
  if (!tables.contains(QLatin1String("KVFRONT.DBF"))) return 0;
  // The draws below share this one sequence: adding, dropping or moving a pick changes the values
  // drawn after it.
  FixedClock rng(QDateTime(QDate(2024, 5, 20), QTime(9, 0)), kSeed);
  auto pick = [&rng](quint32 bound) { return int(rng.random(bound)); };
  int written = 0;
  DataSet table;
  try {
    OpenConsultationTable(folder, table, false);
    QDateTime at(QDate(2024, 5, 13), QTime(8, 40));
    for (int i = 0; i < kEntries; ++i) {
      // Steps are 25 to 444 minutes. One that lands at 19:00 or later moves to 08:30-08:49 of the
      // next day: 17:30 plus 120 minutes is 19:30, so the entry goes to the next morning.
      at = at.addSecs(60 * (25 + pick(420)));
      if (at.time().hour() >= 19) at = QDateTime(at.date().addDays(1), QTime(8, 30 + pick(20)));
      // The empty check comes first, so that no index is drawn from an empty list. With people
      // present, about four in five entries get a known caller.
      const bool known = !people.isEmpty() && pick(5) > 0;
      const DemoPerson person = known ? people[pick(quint32(people.size()))] : DemoPerson{};
      const QString phone = known ? person.phone : QString();
      // A number goes into one field only, by its prefix: 01 means mobile, anything else a
      // landline. Without a mobile the cell field holds just the prefix 01.
      const bool mobile = phone.startsWith(QLatin1String("01"));
      const QString telephone = mobile ? QString() : phone;
      const QString cell = mobile ? phone : QStringLiteral("01");
      const QString info = known ? person.name : QString::fromUtf8(kWalkIns[pick(std::size(kWalkIns))]);
      const QString title = QString::fromUtf8(kTitles[pick(std::size(kTitles))]);
      // The last eight entries (28 to 35) stay open; of the earlier ones about two in three are
      // finished.
      const bool finished = i < kEntries - 8 && pick(3) > 0;
      QString text = QString::fromUtf8(kTexts[pick(std::size(kTexts))]);
      text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

      xbase::Cursor& c = table.cursor();
      c.append();
      table.setText("KVFRONT01", at.date().toString(QStringLiteral("yyyy.MM.dd")));
      table.setText("KVFRONT02", at.time().toString(QStringLiteral("HH:mm")));
      table.setText("KVFRONT03", QString::fromUtf8(kConsultants[pick(std::size(kConsultants))]));
      table.setText("KVFRONT04", info);
      table.setText("KVFRONT05", telephone);
      table.setText("KVFRONT06", title);
      table.setText("KVFRONT10", known ? person.number : QString());
      table.setText("KVFRONT11", QString::fromUtf8(kOthers[pick(std::size(kOthers))]));
      table.setText("KVFRONT12", cell);
      if (finished) {
        const QDateTime done = at.addSecs(60 * (30 + pick(600)));
        table.setText("KVFRONT07", done.date().toString(QStringLiteral("yyyy.MM.dd")));
        table.setText("KVFRONT08", done.time().toString(QStringLiteral("HH:mm")));
        table.setText("KVFRONT09", QString::fromUtf8(kConsultants[pick(std::size(kConsultants))]));
        table.setText("KVFRONT77", QStringLiteral("완료"));
      }
      table.setText("KVFRONT65", ConsultationSearchText(info, title, telephone, cell));
      table.setText("KVFRONT99", QStringLiteral("good"));
      c.setMemo("KVFRONT88", cp949::encode(text).toStdString());
      c.unlockRecord();
      c.commit();
      // Counted after the commit, so when an error ends the loop the result still tells how many
      // records were completed.
      ++written;
    }
  } catch (const xbase::Error& e) {
    if (failed) *failed << QStringLiteral("KVFRONT.DBF: %1").arg(QString::fromStdString(e.what()));
  }
  return written;
}

bool ReportDemoConsultations(const QString& folder, const QStringList& tables, const QList<DemoPerson>& people,
                             QTextStream& out, QTextStream& err) {
  QStringList failed;
  const int written = AddDemoConsultations(folder, tables, people, &failed);
  if (written > 0) out << "demo     " << written << " consultations\n";
  for (const QString& line : failed) err << "failed   " << line << "\n";
  return failed.isEmpty();
}
