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

std::uint32_t CallerLookup::match(const SearchTexts& texts, const std::string& full, const std::string& stripped) const {
  const bool second = stripped != full && !stripped.empty();
  // A record of the full number wins over one found only by the stripped number,
  // as if the stripped query ran only when the full one found nothing; among each
  // kind the last added (or the first, by CurGo) is taken.
  std::uint32_t fullMatch = 0, strippedMatch = 0;
  auto better = [&](std::uint32_t have, std::uint32_t r) {
    return have == 0 || (options_.takeLast ? r > have : r < have);
  };
  auto note = [&](std::uint32_t r, std::string_view text) {
    const bool isFull = !second || xbase::containsText(text, full);
    std::uint32_t& best = isFull ? fullMatch : strippedMatch;
    if (better(best, r)) best = r;
  };
  const bool suffix = full.size() >= stripped.size() && full.compare(full.size() - stripped.size(), std::string::npos, stripped) == 0;
  if (!second) {
    texts.find(full, note);
  } else if (suffix) {
    // Every text holding the full number holds the stripped one (its tail): one
    // search for it finds both kinds.
    texts.find(stripped, note);
  } else {
    texts.find(full, note);
    texts.find(stripped, note);
  }
  return fullMatch ? fullMatch : strippedMatch;
}

bool CallerLookup::query(DataSet& table, SearchTexts& texts, const QString& full, const QString& stripped) {
  if (!table.isOpen()) return false;
  const std::string fullBytes = bytes(full), strippedBytes = bytes(stripped);
  const xbase::Field field = table.field("KVM55");
  for (int attempt = 0; attempt < 2; ++attempt) {
    texts.update(table.sharedTable());
    const std::uint32_t chosen = match(texts, fullBytes, strippedBytes);
    if (!chosen) return false;
    // The record as stored now must still be the caller's; held texts that have
    // fallen behind the file are read again (the whole table, once).
    xbase::Cursor& c = table.cursor();
    c.go(chosen);
    const std::string_view now = c.view(field);
    if (!c.eof() && !c.deleted() &&
        (xbase::containsText(now, fullBytes) || (!strippedBytes.empty() && xbase::containsText(now, strippedBytes))))
      return true;
    texts.clear();
  }
  return false;
}

void CallerLookup::LookupCaller(const QString& number, const QString&, TCallerData& caller) {
  const QString t = number.trimmed();
  caller = TCallerData{};
  caller.Mode = QStringLiteral("N");
  // An empty or withheld number would make the query "" $ KVM55, which every record
  // passes: it finds nobody.
  if (t.isEmpty()) return;
  const QString s = options_.stripAreaCode ? StripAreaCode(t) : t;

  if (query(sites_, siteTexts_, t, s)) {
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
  if (query(teams_, teamTexts_, t, s)) {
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
  if (query(members_, memberTexts_, t, s)) {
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
