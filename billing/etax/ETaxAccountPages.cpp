/*
 * Turns what the account boxes hold into trimmed service arguments, and what the service answers
 * into the texts the window shows. Only ReadBalance and ErrorLine call the service; the rest work
 * on their arguments alone. In the balance, negative numbers are error codes, and ErrorLine asks
 * the service for their wording.
 */
#include "billing/etax/ETaxAccountPages.h"

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"

QString CheckMemberFields(const ETaxAccountBoxes& b) {
  const QList<QPair<QString, QString>> order{
      {b.NO, "오류: 사업자등록번호"}, {b.COMP, "오류: 업체명"},        {b.NAME, "오류: 대표자명"},
      {b.POST, "오류: 우편번호"},     {b.ADDR1, "오류: 사업장주소1"},  {b.UP, "오류: 업태"},
      {b.JONG, "오류: 종목"},         {b.TEL1, "오류: 전화번호1"},     {b.CONTACT, "오류: 담당자명"},
      {b.JUMIN, "오류: 담당자주민번호"}, {b.MOBILE, "오류: 담당자휴대폰"}, {b.EMAIL, "오류: 담당자이메일"},
      {b.ID, "오류: 아이다"},         {b.PW, "오류: 패스워드"}};
  // Boxes are reported in list order, and index 3 is the post code: a box inserted before it must
  // move that index too. Hangul takes two bytes in CP949, so "가나" (4) passes and "abc" (3) fails.
  // ADDR2 and TEL2 are not checked.
  for (qsizetype i = 0; i < order.size(); ++i) {
    const int need = i == 3 ? 6 : 3;  // the post code needs more than 6 bytes
    if (cp949::byteLength(order[i].first.trimmed()) <= need) return order[i].second;
  }
  return {};
}

ETaxMember MemberFromBoxes(const ETaxAccountBoxes& b) {
  ETaxMember m;
  m.CorpNum = b.NO.trimmed().remove(QLatin1Char('-')).trimmed();
  m.CorpName = b.COMP.trimmed();
  m.CEOName = b.NAME.trimmed();
  m.BizType = b.UP.trimmed();
  m.BizClass = b.JONG.trimmed();
  m.PostNum = b.POST.trimmed();
  m.Addr1 = b.ADDR1.trimmed();
  m.Addr2 = b.ADDR2.trimmed();
  m.MemberName = b.CONTACT.trimmed();
  m.JuminNum = b.JUMIN.trimmed().remove(QLatin1Char('-')).trimmed();
  m.ID = b.ID.trimmed();
  m.PWD = b.PW.trimmed();
  m.Grade = QStringLiteral("담당자");
  m.TEL = b.TEL1.trimmed();
  m.HP = b.MOBILE.trimmed();
  m.Email = b.EMAIL.trimmed();
  return m;
}

QString MembershipCheckText(qint64 answer) {
  if (answer == 1)
    return QStringLiteral("이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다");
  if (answer == -1) return QStringLiteral("휴/폐업 상태입니다");
  if (answer == -2) return QStringLiteral("가입하셨다가 탈퇴하셨습니다");
  // Every other answer lands here, 0 and unlisted error codes included; the number in brackets
  // tells them apart.
  return QStringLiteral("가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(%1)")
      .arg(answer);
}

QString ErrorLine(ETaxService& service, qint64 code) {
  return QString::number(code) + QStringLiteral(" : ") + service.errorText(code);
}

ETaxBalanceView ReadBalance(ETaxService& service, const QString& corpNum) {
  ETaxBalanceView v;
  const ETaxReply cash = service.GetBalanceCostAmount(corpNum);
  // An unanswered reply is copied down the chain and the later calls are skipped, so testing dan2
  // covers all three, and its message is that of the first call that failed.
  const ETaxReply dan1 = cash.answered() ? service.GetChargeUnitCost(corpNum, 1) : cash;
  const ETaxReply dan2 = dan1.answered() ? service.GetChargeUnitCost(corpNum, 11) : dan1;
  if (!dan2.answered()) {
    v.failure = dan2.message;
    return v;
  }
  auto fmt = [](qint64 n) { return FormatByMask(QString::number(n), QStringLiteral("9,999,999")); };
  const qint64 balance = cash.number, p1 = dan1.number, p2 = dan2.number;
  v.cash = balance < 0 ? ErrorLine(service, balance) : fmt(balance) + QStringLiteral(" ( 원 )");
  v.dan1 = p1 < 0 ? ErrorLine(service, p1) : fmt(p1) + QStringLiteral(" ( 세금계산서 )");
  v.dan2 = p2 < 0 ? ErrorLine(service, p2) : fmt(p2) + QStringLiteral(" ( 문자메시지 )");
  // Whole-number division: a balance of 10000 with prices 100 and 20 gives 100, 500 and, for both
  // together, 10000 / 120 = 83.
  if (balance > 0 && p1 > 0) v.cnt1 = fmt(balance / p1) + QStringLiteral(" ( 세금계산서만 전송시 )");
  if (balance > 0 && p2 > 0) v.cnt2 = fmt(balance / p2) + QStringLiteral(" ( 문자메시지만 전송시 )");
  // Both prices must be above 0: their sum is what the balance is divided by.
  if (balance > 0 && p1 > 0 && p2 > 0)
    v.cnt3 = fmt(balance / (p1 + p2)) + QStringLiteral(" ( 세금계산서+문자메시지 동시전송시 )");
  return v;
}

QString CertificateText(const QString& answer) {
  if (answer.trimmed() == QLatin1String(kNoCertificate)) return QStringLiteral("등록된 인증서가 없습니다");
  return answer;
}
