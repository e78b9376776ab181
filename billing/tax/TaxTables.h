#pragma once
// The two tables of tax invoices and transaction statements as the billing windows
// read and write them: one header per document in KVTAX.DBF, up to 20 lines in
// KVTAXB.DBF (layouts in core/data/TableCatalog).
//
// Keys as stored:
//   document number  KVTAX01 / KVTAXB01  trimmed, blanks on the right to 10 ("A-1       ")
//   party code       KVTAX03             trimmed, blanks on the left to 10 ("       123")
//   line code        KVTAXB02            line n of a document: "1".."9", then "A".."K"
// A document's lines are found in tag KVTAXB01 (KVTAXB01+KVTAXB02) by the 10-byte
// number followed by a line code, all of them by the number alone (a key prefix).

#include <QChar>
#include <QString>

namespace taxdoc {

inline constexpr int kMaxLines = 20;          // lines of one document
inline constexpr int kNumberWidth = 10;       // KVTAX01, KVTAXB01
inline constexpr int kPartyCodeWidth = 10;    // KVTAX03
inline constexpr char kFirstNumberBase[] = "1000-00000";  // an empty table numbers from here

// Issue states of KVTAX29.
inline constexpr char kStatePlanned[] = "연동예정";
inline constexpr char kStateUpdate[] = "수정예정";
inline constexpr char kStateLinked[] = "연동완료";
inline constexpr char kStateNotIssued[] = "발행안함";
inline constexpr char kStateIssued[] = "발행완료";
inline constexpr char kStateCancelled[] = "연동취소";
// KVTAX27 of a linked document while its linkage cancel is with the service: the
// marker and the request's stamp "YYYYMMDDhhmmss" (written and committed before the
// request goes, replaced by the answer). Found while no workstation holds the record,
// the cancel's answer never came: it is not sent again without the user's word.
inline constexpr char kCancellingMarker[] = "취소중:";

// The code of line n (1..20): "1".."9", "A".."K"; a null character outside.
QChar LineCode(int n);
// The line number of a code (1..20); 0 for anything else.
int LineOfCode(QChar code);

// Width in CP949 bytes of the trimmed text (what a key field must hold).
int KeyBytes(const QString& text);
// The document number as stored: trimmed, filled with blanks on the right to 10
// bytes. The caller checks KeyBytes() <= 10 first; a longer text is cut.
QString NumberKey(const QString& typed);
// The party code as stored: trimmed, filled with blanks on the left to 10 bytes.
QString PartyCodeKey(const QString& typed);

// The search key KVTAX65: stored number + "," + business number + "," + trade name,
// with every blank and "-" removed (A-1, 000-55-66666, 가 나 -> A1,0005566666,가나).
QString SearchKey(const QString& storedNumber, const QString& businessNo, const QString& tradeName);

}  // namespace taxdoc
