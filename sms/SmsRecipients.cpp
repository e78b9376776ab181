/*
 * Builds the numbered recipient list and finds repeated numbers through a hash from a phone to its
 * first entry. Call add first and markDuplicate right after it with the same number, since only
 * the last entry is judged.
 */
#include "sms/SmsRecipients.h"

#include "core/lib/Cp949.h"

#include <algorithm>

void SmsRecipients::clear() {
  Count = 0;
  Duplicates = 0;
  Excluded = 0;
  Entries.clear();
  firstWithPhone_.clear();
}

void SmsRecipients::reserve(int n) {
  n = std::min(std::max(n, 0), kMaxEntries);
  Entries.reserve(static_cast<size_t>(n));
  firstWithPhone_.reserve(n);
}

bool SmsRecipients::add(SmsEntry e) {
  if (Count >= kMaxEntries) return false;
  // Brings the vector to Count entries, so that the one pushed below becomes entry Count + 1.
  Entries.resize(static_cast<size_t>(Count));
  // A number already known keeps its first entry: added as 2 and again as 5 it stays 2, and 2 < 5
  // marks entry 5.
  firstWithPhone_.insert(e.Phone, firstWithPhone_.value(e.Phone, Count + 1));
  Entries.push_back(std::move(e));
  ++Count;
  return true;
}

void SmsRecipients::markDuplicate(const QString& phone) {
  if (Count == 0) return;
  auto it = firstWithPhone_.constFind(phone);
  if (it != firstWithPhone_.constEnd() && it.value() < Count) {
    entry(Count).Mark = "*";
    ++Duplicates;
  }
}

QString SmsListLine(const QString& mark, int number, const QString& phone, const QString& name) {
  QString num = QString::number(number).rightJustified(5, ' ');
  QString ph = cp949::leftBytes(phone, 16);
  ph += QString(16 - cp949::byteLength(ph), ' ');
  return mark + num + ")  " + ph + name;
}
