#pragma once
// The search texts that sites, teams and members carry so that a telephone number
// or an address finds them by a substring test:
//   KVM55: registration date and name written together, then the contact fields
//          and phone numbers, each after a ",", with every blank and "-" removed
//          and the letters upper-cased;
//   KVM66: address line 1 followed directly by line 2, upper-cased.
// Every register builds them through these functions when it saves a record. The
// field texts are taken as the edit fields give them (formatted phone numbers
// included); only ASCII letters change case.

#include <QString>
#include <QStringList>

// date + name + "," + others joined by ",", blanks and "-" removed, upper-cased.
QString PhoneSearchText(const QString& date, const QString& name, const QStringList& others);

// Sites: KVM07 + KVM01, PJS01, PJS02, PJS03, PJS04, PJS11, KVM27, KVM35.
QString SiteSearchText(const QString& date, const QString& name, const QString& contact, const QString& contactMobile,
                       const QString& representative, const QString& representativeMobile, const QString& remarks,
                       const QString& telephone, const QString& fax);
// Teams: PJT03 + PJT02, PJT04, PJT10, PJT11, PJT05, PJT27.
QString TeamSearchText(const QString& date, const QString& name, const QString& leader, const QString& vehicle,
                       const QString& remarks, const QString& leaderMobile, const QString& telephone);
// Members: PJP02 + PJP03, PJP04, PJP11, PJP05, PJP27.
QString MemberSearchText(const QString& date, const QString& name, const QString& title, const QString& remarks,
                         const QString& mobile, const QString& telephone);

// KVM66: line 1 + line 2, blanks kept, upper-cased.
QString AddressSearchText(const QString& line1, const QString& line2);

// KVFRONT65 of a consultation: customer information (30), title (40), telephone (14),
// "," and mobile (14), each as stored (cut to its width), then every blank and "-"
// removed. Letters keep their case.
QString ConsultationSearchText(const QString& info, const QString& title, const QString& telephone,
                               const QString& mobile);
