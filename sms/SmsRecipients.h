#pragma once
// The recipient block of an SMS job and of each SMS service window.

#include <QHash>
#include <QString>
#include <vector>

struct SmsEntry {
  QString Key;    // the record's key, or empty
  QString Phone;  // the number (formatted with dashes when built from a table)
  QString Name;
  QString Date;   // put in place of ".DATE" by the windows; nothing fills it today
  QString Mark;   // " " send, "*" repeated number, "x" excluded by the user (or sent by a
                  // group send that stopped), "?" its message may have gone: a group send
                  // got no answer for it (kUnknownMark, sms/SmsRules.h)
};

// Count, Duplicates, Excluded and the entries 1..Count. The list grows as it is
// built, up to kMaxEntries entries.
struct SmsRecipients {
  static constexpr int kMaxEntries = 69999;

  int Count = 0;
  int Duplicates = 0;
  int Excluded = 0;
  std::vector<SmsEntry> Entries;  // Entries[0] is entry 1

  SmsEntry& entry(int number) { return Entries[static_cast<size_t>(number - 1)]; }
  const SmsEntry& entry(int number) const { return Entries[static_cast<size_t>(number - 1)]; }
  void clear();
  // Makes room for up to n entries (at most kMaxEntries), so that a list built from
  // a large table is not copied and rehashed as it grows.
  void reserve(int n);
  // Adds an entry at Count + 1; false when the list is full.
  bool add(SmsEntry e);
  // Marks the last entry "*" when its number occurs earlier in the list.
  void markDuplicate(const QString& phone);

 private:
  QHash<QString, int> firstWithPhone_;  // number -> first entry holding it
};

// The line shown for an entry in a recipient list: the mark, the entry number
// right-aligned in 5, ")  ", the phone left-aligned in 16 (cut when longer), the name.
QString SmsListLine(const QString& mark, int number, const QString& phone, const QString& name);
