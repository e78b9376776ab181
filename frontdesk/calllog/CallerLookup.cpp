#include "frontdesk/calllog/CallerLookup.h"

#include "core/data/DataSet.h"
#include "core/data/FieldKey.h"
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

// What a caller of one kind shows: the kind letter, the fields of the number (also the
// tag it is sought by), the name and the address, and the lines of the information.
struct CallerKind {
  const char* mode;
  const char* number;
  const char* name;
  const char* address1;
  const char* address2;
  QStringList (*infoLines)(const DataSet& d);
};

QStringList siteLines(const DataSet& d) {
  return {
      QStringLiteral(" 현장번호 : ") + d.trimmed("KVM05"),
      QStringLiteral(" 현장상호 : ") + d.trimmed("KVM01") + "/" + d.trimmed("PJS41") + "/" + d.text("PJS42"),
      QStringLiteral(" 고객주소 : ") + d.trimmed("KVM32"),
      kIndent + d.trimmed("KVM33"),
      QStringLiteral(" 대표전화 : ") + d.text("KVM27"),
      QStringLiteral(" 팩스번호   ") + d.text("KVM35"),
      QStringLiteral(" 대 표 자 : ") + d.text("PJS04") + " " + d.text("PJS03"),
      QStringLiteral(" 담 당 자 : ") + d.text("PJS01") + " " + d.text("PJS02"),
  };
}

QStringList teamLines(const DataSet& d) {
  return {
      QStringLiteral(" 소속번호 : ") + d.trimmed("PJT01"),
      QStringLiteral(" 팀    명 : ") + d.trimmed("PJT02") + "/" + d.trimmed("PJT41"),
      QStringLiteral(" 주    소 : ") + d.trimmed("PJT32"),
      kIndent + d.trimmed("PJT33"),
      QStringLiteral(" 전화번호 : ") + d.text("PJT27"),
      QStringLiteral(" 관리팀장 : ") + d.text("PJT05") + " " + d.text("PJT04"),
      QStringLiteral(" 차량번호 : ") + d.text("PJT10"),
  };
}

QStringList memberLines(const DataSet& d) {
  return {
      QStringLiteral(" 멤버번호 : ") + d.trimmed("PJP01"),
      QStringLiteral(" 멤    버 : ") + d.trimmed("PJP04") + "/" + d.trimmed("PJP03"),
      QStringLiteral(" 휴 대 폰 : ") + d.text("PJP05"),
      QStringLiteral(" 소속팀명 : ") + d.text("PJP51"),
      QStringLiteral(" 연령구분 : ") + d.text("PJP52"),
      QStringLiteral(" 특기구분 : ") + d.text("PJP53"),
  };
}

// Sites, teams, members: the order a number is looked for in.
const CallerKind kKinds[3] = {
    {"S", "KVM05", "KVM01", "KVM32", "KVM33", siteLines},
    {"T", "PJT01", "PJT02", "PJT32", "PJT33", teamLines},
    {"P", "PJP01", "PJP04", "PJP32", "PJP33", memberLines},
};

// The kind of a kind letter: "S" a site, "T" a team, any other a member.
int kindOf(const QString& mode) {
  return mode == QLatin1String("S") ? 0 : mode == QLatin1String("T") ? 1 : 2;
}

}  // namespace

CallerLookup::CallerLookup(DataSet& sites, DataSet& teams, DataSet& members)
    : sites_(sites), teams_(teams), members_(members) {}

DataSet& CallerLookup::tableOf(int kind) { return kind == 0 ? sites_ : kind == 1 ? teams_ : members_; }

SearchTexts& CallerLookup::textsOf(int kind) { return kind == 0 ? siteTexts_ : kind == 1 ? teamTexts_ : memberTexts_; }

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

  for (int kind = 0; kind < 3; ++kind) {
    DataSet& d = tableOf(kind);
    if (!query(d, textsOf(kind), t, s)) continue;
    const CallerKind& k = kKinds[kind];
    caller.Mode = QString::fromLatin1(k.mode);
    // The number in the one form the program writes, however the record stores it.
    caller.CustomerNo = StoredNumber(d.text(k.number));
    caller.CustomerName = d.trimmed(k.name);
    caller.Address1 = d.text(k.address1);
    caller.Address2 = d.text(k.address2);
    caller.InfoText = joinLines(k.infoLines(d));
    return;
  }
}

bool CallerLookup::CustomerExists(const QString& customerNo, const QString& mode) {
  DataSet& table = tableOf(kindOf(mode));
  const char* tag = kKinds[kindOf(mode)].number;
  auto shared = table.sharedTable();
  if (!shared || customerNo.trimmed().isEmpty()) return false;
  xbase::Cursor c(shared);
  c.setOrder(std::string(tag));
  // Only the whole stored number counts: a shorter key would find any number it
  // begins with. The number is found stored right- or left-aligned.
  return SeekNumber(c, customerNo);
}
