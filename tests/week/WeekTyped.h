#pragma once
// What the week typed into the windows, kept so that every later check compares the
// tables and the windows against it. Texts are as the user typed them; the number a
// save gave a record is filled in once it is known (as stored, with its blanks).

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace week {

// A call rung on the box.
struct TypedCall {
  QString number;      // digits as the box sent them; empty for a withheld call
  QString mode;        // "S", "T", "P" for a known caller, "N" otherwise
  QString customerNo;  // the known caller's number as stored
  QString name;        // the known caller's name
  QString date, time;  // when it was rung ("YYYY.MM.DD", "HH:MM")
  QString line = QStringLiteral("사무실1");  // the line's name on the workstation that took it
};

struct TypedMember {
  QString number;  // as stored
  QString regDate, name, title, mobile, telephone, postCode, line1, line2, remarks, team, advance, memo;
  QString teamNo;  // the team's number as stored, when the team is known
  bool photo = false;  // a photo was uploaded
  bool deleted = false;
};

struct TypedSite {
  QString number;  // as stored
  QString name, regDate, telephone, fax, contact, contactMobile, representative, repMobile, postCode, line1, line2,
      remarks, email;
  bool deleted = false;
};

struct TypedTeam {
  QString number;  // as stored
  QString name, regDate, leader, leaderMobile, telephone, line1, line2, remarks;
  bool deleted = false;
};

struct TypedConsultation {
  QString date, time;       // 상담일시
  QString customerNo;       // the caller's number as stored (blank: nobody)
  QString telephone, mobile;
  QString who, title, info; // 상담자, 상담제목, 고객정보
  QString memo;             // 상담내용
};

struct TypedLine {
  QString memberNo;  // as stored
  QString memberName;
};

struct TypedOrder {
  QString orderNo;  // as stored
  QString businessDay, orderDate, orderTime;
  QString siteNo;   // as stored
  QString siteName;
  QString startDate, startTime, endDate, endTime;
  QString status;   // "접수", "진행", "완료", "취소"
  std::vector<TypedLine> lines;
  bool sitePicked = false;  // picked in the site search (else typed)
  bool changed = false;     // saved again from order entry opened for a change (변경)
  bool deleted = false;
};

// A document attached to a record.
struct TypedDocument {
  QString ownerKey;   // "S" + the site's number as stored ...
  QString ownerName;
  QByteArray content; // the file's bytes
};

struct TypedTaxLine {
  QString name;
  qint64 price = 0;
  qint64 quantity = 0;
};

struct TypedTaxDocument {
  QString number;  // as the editor proposed it
  QString issueDate, businessNo, tradeName, representative, address, state;
  std::vector<TypedTaxLine> lines;
  bool sent = false;  // sent as an electronic tax invoice
  qint64 supply() const {
    qint64 s = 0;
    for (const TypedTaxLine& l : lines) s += l.price * l.quantity;
    return s;
  }
  qint64 vat() const {
    qint64 v = 0;
    for (const TypedTaxLine& l : lines) v += l.price * l.quantity / 10;
    return v;
  }
};

struct TypedReceipt {
  QString number, identity, name, item;
  qint64 supply = 0, vat = 0;
  QString date;
  bool approved = false;
};

struct Typed {
  std::vector<TypedCall> calls;
  std::vector<TypedMember> members;
  std::vector<TypedSite> sites;
  std::vector<TypedTeam> teams;
  std::vector<TypedConsultation> consultations;
  std::vector<TypedOrder> orders;
  std::vector<TypedDocument> documents;
  std::vector<TypedTaxDocument> taxDocuments;
  std::vector<TypedReceipt> receipts;
  // SMS messages sent through the stand-in: recipient number to the texts it should
  // have got, each once.
  std::multimap<QString, QString> texts;
};

}  // namespace week
