/*
 * Turns one record into the texts of a label. BuildPostData() reads the mapped fields through a
 * DMFieldReader and settles which name, title and company apply; LabelLines() then arranges that
 * addressee into lines, and SenderLines() does the same for the sender. All three must be given
 * the same paper, because AirOk decides both how the post code is written and which line it lands
 * in.
 */
#include "staffing/labels/DMLabel.h"

#include "core/data/DataSet.h"
#include "core/lib/TextHelpers.h"

#include <QStringList>

namespace {
bool set(const QString& field) { return !field.trimmed().isEmpty(); }

QString value(const DMFieldReader& read, const QString& field) {
  return set(field) ? TrimText(read(field.trimmed())) : QString();
}
}  // namespace

// The reader holds a reference to the table, which must outlive it, and asks the table anew on
// each call.
DMFieldReader ReadCurrentRecord(DataSet& table) {
  return [&table](const QString& field) { return table.text(field.toUpper().toLatin1().constData()); };
}

// "06236" becomes "0 6 2 3 6"; an empty code stays empty.
QString SpreadPostCode(const QString& postCode) {
  const QString code = TrimText(postCode).left(7);
  QStringList chars;
  for (const QChar ch : code) chars << QString(ch);
  return chars.join(QLatin1Char(' '));
}

TPostData BuildPostData(const DMFieldReader& read, const DMFieldMap& f, const TPaperData& paper, int address) {
  TPostData d;
  const bool second = address == 2;
  d.Address1 = value(read, second ? f.SecondAddress1Field : f.Address1Field);
  d.Address2 = value(read, second ? f.SecondAddress2Field : f.Address2Field);
  d.PostCode = value(read, second ? f.SecondPostCodeField : f.PostCodeField);

  d.Name = value(read, f.NameField);
  // With DamdangOk on, a mapped contact person replaces the name; with it off, a mapped
  // representative does, and the title is then left out.
  bool chiefUsed = false;
  if (TPaperData::on(paper.DamdangOk) && set(f.ContactNameField)) {
    d.Name = value(read, f.ContactNameField);
  } else if (!TPaperData::on(paper.DamdangOk) && set(f.ChiefNameField)) {
    d.Name = value(read, f.ChiefNameField);
    chiefUsed = true;
  }
  d.Company = value(read, f.CompanyField);
  d.Department = value(read, f.DepartmentField);
  if (!chiefUsed) d.Title = value(read, f.TitleField);

  if (set(f.InfoField)) {
    const QString info = value(read, f.InfoField);
    // With the name "Kim" and the information "VIP", ChanInfoOk alone gives "VIP" and InfoOk alone
    // "VIP Kim". The number is added afterwards, so it follows either form.
    if (TPaperData::on(paper.ChanInfoOk)) d.Name = info;
    if (TPaperData::on(paper.InfoOk)) d.Name = info + QLatin1Char(' ') + d.Name;
  }
  if (TPaperData::on(paper.SeqOk))
    d.Name = d.Name + QStringLiteral(" ( ") + value(read, f.NumberField) + QStringLiteral(" ) ");
  // Without a representative field, a label to the second address carries no company, department
  // or title.
  if (second && !set(f.ChiefNameField)) {
    d.Company.clear();
    d.Department.clear();
    d.Title.clear();
  }
  if (!TPaperData::on(paper.AirOk)) d.PostCode = SpreadPostCode(d.PostCode);
  return d;
}

DMLabelLines LabelLines(const TPostData& post, const TPaperData& paper) {
  const QString nameLine = TrimText(TPaperData::on(paper.ReveOk)
                                        ? post.Name + QLatin1Char(' ') + post.Title + QLatin1Char(' ') + paper.ToIs
                                        : post.Title + QLatin1Char(' ') + post.Name + QLatin1Char(' ') + paper.ToIs);
  // The American style runs from the name to the address, with the unspread post code closing the
  // third line; DrawLabelSheet() stops after that line.
  if (TPaperData::on(paper.AirOk))
    return {nameLine, post.Address2, TrimText(post.Address1 + QLatin1Char(' ') + post.PostCode), QString(), QString()};
  return {post.Address1, post.Address2, TrimText(post.Company + QLatin1Char(' ') + post.Department), nameLine,
          post.PostCode};
}

DMSenderLines SenderLines(const TDMInformation& s, const TPaperData& paper) {
  if (TPaperData::on(paper.AirOk))
    return {s.UserCall, s.UserAddr2, TrimText(s.UserAddr1 + QLatin1Char(' ') + s.UserAddr3), QString()};
  return {s.UserAddr1, s.UserAddr2, s.UserAddr3, s.UserCall};
}
