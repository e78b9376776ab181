/*
 * Appends a fixed list of messages to the SMS template table, in the order they stand in
 * kMessages. Each text is stored twice: whole in SMSMEM and flattened in SMSMSG.
 */
#include "tools/datafolder/DemoSmsTemplates.h"

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/MemoText.h"
#include "engine/xbase/Error.h"

namespace {

struct Message {
  const char* group;
  const char* text;  // lines joined by "\n"
};

const Message kMessages[] = {
    {"", "내일 작업 안내입니다.\n오전 7시까지 현장에 도착해 주세요."},
    {"인사", "★새해 복 많이 받으세요★\n올 한 해도 잘 부탁드립니다.\n- 퀀벨라 인력 -"},
    {"인사", "♣추석 명절♣\n풍성하고 즐거운 한가위 보내세요."},
    {"인사", "☆생일 축하드립니다☆\n.NAME님의 생일을 진심으로 축하합니다."},
    {"작업안내", "[작업안내]\n일시: 내일 오전 7시\n장소: 현장 정문\n준비물: 안전화, 장갑"},
    {"작업안내", "우천으로 내일 작업이 취소되었습니다.\n다음 일정은 다시 연락드리겠습니다."},
    {"작업안내", "※작업 변경 안내※\n집합 시간이 오전 6시 30분으로 바뀌었습니다."},
    {"입금안내", "이번 달 노임이 입금되었습니다.\n확인 부탁드립니다. 감사합니다."},
    {"회사소개", "☎ 인력이 필요하실 때는 언제든지 연락주세요.\n건설, 이사, 행사, 청소 인력 전문\n02-555-1234"},
};

}  // namespace

bool AddDemoSmsTemplates(const QString& folder, const QStringList& tables, QTextStream& err) {
  // A table that wasn't created in this run is no failure, so the result is true.
  if (!tables.contains(QLatin1String("KVSMS.DBF"))) return true;
  try {
    DataSet table;
    OpenSmsTemplateTable(folder, table, false);
    xbase::Cursor& c = table.cursor();
    for (const Message& m : kMessages) {
      // The texts above use a bare "\n"; the line ends become "\r\n" before both fields are
      // filled, so they come from the same memo.
      const QString memo = QString::fromUtf8(m.text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      c.append();
      table.setText("SMSGRP", QString::fromUtf8(m.group));
      table.setText("SMSMSG", FlattenMemo(memo, 0));
      table.setText("SMSMEM", memo);
      c.unlockRecord();
    }
    // One commit for all messages, after the last record is unlocked.
    c.commit();
  } catch (const xbase::Error& e) {
    err << "failed   KVSMS.DBF: " << QString::fromUtf8(e.what()) << "\n";
    return false;
  }
  return true;
}
