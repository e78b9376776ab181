#pragma once
// The conditions of the site ledger's multi-select, as plain logic: the 18 values the
// condition dialog (TFormPjSiteScope) keeps in <program>\LOG\PjSiteScope.INI
// [PjSiteScope], and the xBase condition over PJS.DBF built from them.
//
// Every text the user typed or picked enters the condition only through
// xbase::literal, so a remark such as " .OR. .T. .OR. " or a text with quotes is
// looked for as it stands and never becomes part of the expression.

#include <QString>

namespace sitescope {
struct TGetData {
  QString CKVM05 = QStringLiteral("N"), FKVM05 = QStringLiteral("_"), TKVM05 = QStringLiteral("_");
  QString CKVM07 = QStringLiteral("N"), FKVM07 = QStringLiteral("_"), TKVM07 = QStringLiteral("_");
  QString CPJS11 = QStringLiteral("N"), FPJS11 = QStringLiteral("_");
  QString CKVM32 = QStringLiteral("N"), FKVM32 = QStringLiteral("_");
  QString CPJS21 = QStringLiteral("N"), FPJS21 = QStringLiteral("일반수납");
  QString CPJS41 = QStringLiteral("N"), FPJS41 = QStringLiteral("_");
  QString CPJS42 = QStringLiteral("N"), FPJS42 = QStringLiteral("_");
  QString CKVM39 = QStringLiteral("N"), FKVM39 = QStringLiteral("Y");
};

// <program>\LOG\PjSiteScope.INI (the LOG folder created when missing).
QString iniPath();
// The 18 keys, each missing key with its default. A value that is not one of a
// switch's two values reads as its default ("N", or "Y" for FKVM39; a payment type
// other than "자동이체" as "일반수납"), so a damaged file never turns a condition on.
TGetData Read(const QString& path = iniPath());
// All 18 keys in one rewrite; false (file unchanged) when it cannot be written.
bool Write(const TGetData& data, const QString& path = iniPath());

// The site number as the ledger stores it: trimmed, right-aligned with blanks to 10.
QString SiteNumberText(const QString& typed);

// The condition: ".T." with no condition on, otherwise the pieces of the conditions
// that are on, joined with " .and. ", the first one without it.
QString BuildCondition(const TGetData& data);

// Empty when the data can be used for a multi-select; otherwise the message: a date
// range with a date that is not complete and real ("YYYY.MM.DD"), or a "from" above
// its "to" (site numbers compare as the ledger stores them).
QString Check(const TGetData& data);

}  // namespace sitescope
