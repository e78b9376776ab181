#pragma once
// Hooks of the tax-document windows for a host that keeps business records of its
// own (a customer master). Nothing in this system provides them; an empty hook is
// never called.

#include <QString>

#include <functional>

// What OnGetBusinessInfo delivers about a party (the last two are not used).
struct TaxBusinessInfo {
  QString partyCode, businessNo, subWorkplace, representative, tradeName, address1, address2;
  QString businessType, businessItem, contact, mobile, email, extra1, extra2;
};
// Fetches a party's data by management number; true when data was delivered.
using TaxGetBusinessInfo = std::function<bool(TaxBusinessInfo& info)>;

// A saved document whose party code is a management number: the old and the new
// document number and the party as stored.
struct TaxPartySaved {
  QString oldNumber, newNumber, partyCode, businessNo, subWorkplace, representative, tradeName;
  QString address1, address2, businessType, businessItem;
};
using TaxDocumentPartySaved = std::function<void(const TaxPartySaved& saved)>;
