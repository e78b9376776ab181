#include "frontdesk/CallerLookup.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"

#include <QStringList>

namespace {

std::string bytes(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The query of one number: the records whose search text holds it.
std::string searchFilter(const QString& number) { return xbase::literal(bytes(number)) + " $ KVM55"; }

QString joinLines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

const QString kIndent(12, QLatin1Char(' '));

}  // namespace

CallerLookup::CallerLookup(DataSet& sites, DataSet& teams, DataSet& members)
    : sites_(sites), teams_(teams), members_(members) {}

QString CallerLookup::StripAreaCode(const QString& number) {
  if (number.startsWith(QLatin1String("02"))) return number.mid(2);
  if (number.startsWith(QLatin1String("01"))) return number;
  if (number.startsWith(QLatin1Char('0'))) return number.mid(3);
  return number;
}

bool CallerLookup::query(DataSet& table, const QString& full, const QString& stripped) {
  if (!table.isOpen()) return false;
  xbase::Cursor& c = table.cursor();
  const bool second = stripped != full && !stripped.isEmpty();
  // One pass over the table finds the records of both numbers; a record of the full
  // number wins over one found only by the stripped number, as if the stripped
  // query ran only when the full one found nothing.
  const std::string fullQuery = searchFilter(full);
  // The stripped number is the full number less its area code, so every record of
  // the full number holds it too: one search for it finds both kinds of record.
  const std::string both = full.endsWith(stripped) ? searchFilter(stripped)
                                                   : "(" + fullQuery + ") .OR. (" + searchFilter(stripped) + ")";
  c.setFilter(second ? both : fullQuery);
  const xbase::Expression fullOnly = xbase::Expression::compile(fullQuery, c.table().fields());
  // Walk from the end (last-added match wanted) or from the start; stop at the first
  // record of the full number, remembering the first one found by the stripped
  // number alone in case the full number has none.
  std::uint32_t fullMatch = 0, strippedMatch = 0;
  if (options_.takeLast) c.last(); else c.first();
  for (; !c.eof() && !c.bof(); options_.takeLast ? c.prior() : c.next()) {
    const std::uint32_t at = c.recno();
    if (second) {
      const std::string record = c.recordBytes();
      const xbase::RecordRef ref{reinterpret_cast<const unsigned char*>(record.data()), record.size(), at};
      if (!fullOnly.test(ref)) {
        if (!strippedMatch) strippedMatch = at;
        continue;
      }
    }
    fullMatch = at;
    break;
  }
  const std::uint32_t chosen = fullMatch ? fullMatch : strippedMatch;
  if (!chosen) return false;
  c.go(chosen);
  return true;
}

void CallerLookup::LookupCaller(const QString& number, const QString&, TCallerData& caller) {
  const QString t = number.trimmed();
  caller = TCallerData{};
  caller.Mode = QStringLiteral("N");
  // An empty or withheld number would make the query "" $ KVM55, which every record
  // passes: it finds nobody.
  if (t.isEmpty()) return;
  const QString s = options_.stripAreaCode ? StripAreaCode(t) : t;

  if (query(sites_, t, s)) {
    DataSet& d = sites_;
    caller.Mode = QStringLiteral("S");
    caller.CustomerNo = d.text("KVM05");
    caller.CustomerName = d.trimmed("KVM01");
    caller.Address1 = d.text("KVM32");
    caller.Address2 = d.text("KVM33");
    caller.InfoText = joinLines({
        QStringLiteral(" 현장번호 : ") + d.trimmed("KVM05"),
        QStringLiteral(" 현장상호 : ") + d.trimmed("KVM01") + "/" + d.trimmed("PJS41") + "/" + d.text("PJS42"),
        QStringLiteral(" 고객주소 : ") + d.trimmed("KVM32"),
        kIndent + d.trimmed("KVM33"),
        QStringLiteral(" 대표전화 : ") + d.text("KVM27"),
        QStringLiteral(" 팩스번호   ") + d.text("KVM35"),
        QStringLiteral(" 대 표 자 : ") + d.text("PJS04") + " " + d.text("PJS03"),
        QStringLiteral(" 담 당 자 : ") + d.text("PJS01") + " " + d.text("PJS02"),
    });
    return;
  }
  if (query(teams_, t, s)) {
    DataSet& d = teams_;
    caller.Mode = QStringLiteral("T");
    caller.CustomerNo = d.text("PJT01");
    caller.CustomerName = d.trimmed("PJT02");
    caller.Address1 = d.text("PJT32");
    caller.Address2 = d.text("PJT33");
    caller.InfoText = joinLines({
        QStringLiteral(" 소속번호 : ") + d.trimmed("PJT01"),
        QStringLiteral(" 팀    명 : ") + d.trimmed("PJT02") + "/" + d.trimmed("PJT41"),
        QStringLiteral(" 주    소 : ") + d.trimmed("PJT32"),
        kIndent + d.trimmed("PJT33"),
        QStringLiteral(" 전화번호 : ") + d.text("PJT27"),
        QStringLiteral(" 관리팀장 : ") + d.text("PJT05") + " " + d.text("PJT04"),
        QStringLiteral(" 차량번호 : ") + d.text("PJT10"),
    });
    return;
  }
  if (query(members_, t, s)) {
    DataSet& d = members_;
    caller.Mode = QStringLiteral("P");
    caller.CustomerNo = d.text("PJP01");
    caller.CustomerName = d.trimmed("PJP04");
    caller.Address1 = d.text("PJP32");
    caller.Address2 = d.text("PJP33");
    caller.InfoText = joinLines({
        QStringLiteral(" 멤버번호 : ") + d.trimmed("PJP01"),
        QStringLiteral(" 멤    버 : ") + d.trimmed("PJP04") + "/" + d.trimmed("PJP03"),
        QStringLiteral(" 휴 대 폰 : ") + d.text("PJP05"),
        QStringLiteral(" 소속팀명 : ") + d.text("PJP51"),
        QStringLiteral(" 연령구분 : ") + d.text("PJP52"),
        QStringLiteral(" 특기구분 : ") + d.text("PJP53"),
    });
    return;
  }
}

bool CallerLookup::CustomerExists(const QString& customerNo, const QString& mode) {
  DataSet& table = mode == QLatin1String("S") ? sites_ : mode == QLatin1String("T") ? teams_ : members_;
  const char* tag = mode == QLatin1String("S") ? "KVM05" : mode == QLatin1String("T") ? "PJT01" : "PJP01";
  auto shared = table.sharedTable();
  if (!shared || customerNo.trimmed().isEmpty()) return false;
  xbase::Cursor c(shared);
  c.setOrder(std::string(tag));
  // Only the whole stored number counts: a shorter key would find any number it
  // begins with. Numbers are stored right-aligned; a number given trimmed (as the
  // log grid shows it) is tried right-aligned, then left-aligned.
  const std::string given = bytes(customerNo);
  const std::string trimmedNo = bytes(customerNo.trimmed());
  const std::size_t width = static_cast<std::size_t>(c.keyWidth());
  auto exact = [&](std::string key) {
    if (key.size() > width) return false;
    key.append(width - key.size(), ' ');
    return c.seek(key, false);
  };
  if (given.size() >= width) return exact(given);
  return exact(std::string(width - trimmedNo.size(), ' ') + trimmedNo) || exact(trimmedNo);
}
