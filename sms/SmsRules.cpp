#include "sms/SmsRules.h"

#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

#include <QDate>
#include <QSet>
#include <QTime>

QString SmsMemoText(const QString& editorText) {
  QString t = editorText;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

int SmsMessageBytes(const QString& memo) { return ByteLength(GetMessageText(memo)); }

QString GroupMarkerText(int count) { return QStringLiteral("단체발송(%1)").arg(count); }

bool IsGroupMarker(const QString& recipientBox) {
  return cp949::leftBytes(recipientBox, 8) == QStringLiteral("단체발송");
}

namespace {
bool parseMoment(const QString& date, const QString& time, QDate* d, QTime* t) {
  const QString ds = date.trimmed(), ts = time.trimmed();
  if (ds.size() != 10 || ts.size() != 5) return false;
  *d = QDate::fromString(ds, QStringLiteral("yyyy.MM.dd"));
  *t = QTime::fromString(ts, QStringLiteral("HH:mm"));
  return d->isValid() && t->isValid();
}
}  // namespace

bool IsValidReserveMoment(const QString& date, const QString& time) {
  QDate d;
  QTime t;
  return parseMoment(date, time, &d, &t);
}

QString ReserveTimeDigits(const QString& date, const QString& time) {
  QDate d;
  QTime t;
  if (!parseMoment(date, time, &d, &t)) return {};
  return d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HHmm")) + QStringLiteral("00");
}

bool IsLaterThanNow(const QString& date, const QString& time, const QDateTime& now) {
  return date + QLatin1Char(' ') + time > now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString TitleFromMemo(const QString& memo) {
  const QStringList lines = MemoLines(memo);
  return TrimText(lines.value(0)) + TrimText(lines.value(1));
}

QString NameFromList(const QString& firstLine, bool listHasLines, const QString& recipientBox) {
  return listHasLines ? firstLine.mid(25) : recipientBox;
}

bool IsEntrySent(const SmsEntry& entry, bool skipDuplicates) {
  if (entry.Mark == QLatin1String("x")) return false;
  if (entry.Mark == QLatin1String("*") && skipDuplicates) return false;
  return true;
}

int CountToSend(const SmsRecipients& recipients, bool skipDuplicates) {
  int m = 0;
  for (int i = 1; i <= recipients.Count; ++i)
    if (IsEntrySent(recipients.entry(i), skipDuplicates)) ++m;
  return m;
}


bool IsPhoneNumberText(const QString& text, int minDigits, int maxDigits) {
  const QString t = text.trimmed();
  int digits = 0;
  for (QChar c : t) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  }
  return digits >= minDigits && digits <= maxDigits;
}
