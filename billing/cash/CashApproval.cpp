/*
 * Sends cash receipt requests to an approval library and turns its fixed-layout reply buffers into
 * results the program can act on. An issue or cancel request configures the library, fills the
 * arguments, makes a blocking call under a busy cursor and hands the zero-filled buffer to one
 * shared reader. That reader decides between approved, refused, and in need of a network cancel,
 * which the caller then sends with the time stamp kept in the reply. The merchant number has its
 * own path: checked as typed, stored in an INI file, and reduced to digits for the client.
 */
#include "billing/cash/CashApproval.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "platform/CashApprovalLibrary.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace cash {

namespace {

const QString kMerchantSection = QStringLiteral("ECASH");
const QString kMerchantKey = QStringLiteral("NO");
const QString kMerchantDefault = QStringLiteral("000-00-00000");

QString merchantIniPath(const QString& dataFolder) {
  return paths::resolvePath(dataFolder, QStringLiteral("LOG\\KVECASH.INI"), true);
}

// A usable approval number: letters and digits only.
bool usableNumber(const QString& number) {
  // Needed because the loop below finds nothing wrong with an empty string.
  if (number.isEmpty()) return false;
  // isLetterOrNumber() also accepts letters such as Hangul, hence the separate ASCII limit.
  for (QChar c : number)
    if (c.unicode() > 0x7F || !c.isLetterOrNumber()) return false;
  return true;
}

// Clamps before narrowing to 32 bits, since a bare cast could wrap a large amount into a wrong
// one. A negative amount, say -500, goes out as 0.
qint32 amountArgument(qint64 amount) { return qint32(std::clamp<qint64>(amount, 0, kMaxAmount)); }

// What every request to the library carries: the amounts, the kind, the identity's
// digits, the request type and the time stamp.
CashRequestArgs requestArgs(int requestType, const QString& identity, const QString& kind, qint64 supply, qint64 vat,
                            const QString& stamp) {
  CashRequestArgs a;
  a.supply = amountArgument(supply);
  a.vat = amountArgument(vat);
  a.kind = KindCode(kind);
  a.requestType = requestType;
  a.identity = IdentityDigits(identity).toLatin1();
  a.stamp = stamp.toLatin1();
  return a;
}

// The busy cursor while a library call blocks the program.
struct BusyCursor {
  // Qt keeps override cursors on a stack, so the destructor may pop only if this object pushed
  // one.
  bool shown = false;
  BusyCursor() {
    // The cast gives null when there is no application object or only a console one; the cursor is
    // then left alone.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      shown = true;
    }
  }
  ~BusyCursor() {
    if (shown) QGuiApplication::restoreOverrideCursor();
  }
};

}  // namespace

// Offset and width count bytes, not characters. The field is cut out before decoding because a
// Korean character takes two bytes in CP949: a 20-byte field holds at most ten of them.
QString BufferField(const QByteArray& buffer, int offset, int width) {
  QByteArray bytes = buffer.mid(offset, width);
  // Text ends at the first NUL, so a field the library left untouched in the zero-filled buffer
  // reads as empty.
  const int nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  QString out;
  // Control characters are dropped rather than replaced, so the result can be shorter than the
  // field.
  for (QChar c : cp949::decode(bytes)) {
    // Bytes the code page has no character for come back as U+FFFD or as private-use
    // characters.
    if (c == QChar::ReplacementCharacter || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF))
      out += QLatin1Char('?');
    else if (c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() <= 0x9F))
      out += c;
  }
  return out;
}

// Gives an empty text for any code not listed, 0 included.
QString ResultText(int result) {
  switch (result) {
    case -1: return QStringLiteral("송신에러");
    case -2: return QStringLiteral("시간초과");
    case -3: return QStringLiteral("전문생성오류");
    case -4: return QStringLiteral("전문암호화");
    case -5: return kAutoCancelled;
    default: return {};
  }
}

// Sets ok only when the call returned 0, the reply code is "0000" and, if required, the number is
// usable. needsNetworkCancel is set for result -5 or for an approval lacking a usable number; a
// plain refusal sets neither flag.
ApprovalReply ReadReply(int result, const QByteArray& buffer, const QString& stamp, bool requireNumber) {
  ApprovalReply r;
  r.result = result;
  r.stamp = stamp;
  // On a failed call the buffer is not read; the message comes from the result code alone.
  if (result != 0) {
    r.message = ResultText(result);
    r.needsNetworkCancel = result == -5;
    return r;
  }
  r.approvalNo = BufferField(buffer, 0, 9).trimmed();
  r.code = BufferField(buffer, 29, 4);
  r.message = BufferField(buffer, 33, 20).trimmed();
  // The code is compared untrimmed, so it must fill its four bytes exactly. A refusal still
  // carries the library's message.
  if (r.code != QLatin1String("0000")) return r;
  if (requireNumber && !usableNumber(r.approvalNo)) {
    // Approved without a number that could be recorded: nothing can cancel it later
    // unless the request itself is cancelled on the network first.
    r.needsNetworkCancel = true;
    r.message = kAutoCancelled;
    return r;
  }
  r.ok = true;
  return r;
}

// This reply has a different layout from the one ReadReply takes: name at 0, code at 20, message
// at 24. A buffer still all zeros has an empty code and so reads as an error, "오류:  ()".
QString ReadMerchantReply(const QByteArray& buffer) {
  const QString name = BufferField(buffer, 0, 20).trimmed();
  const QString code = BufferField(buffer, 20, 4).trimmed();
  const QString message = BufferField(buffer, 24, 20).trimmed();
  if (code != QLatin1String("0000"))
    return QStringLiteral("오류: ") + message + QStringLiteral(" (") + code + QStringLiteral(")");
  return QStringLiteral("정상: ") + name;
}

QString LoadMerchantNo(const QString& dataFolder) {
  return IniFile(merchantIniPath(dataFolder)).readString(kMerchantSection, kMerchantKey, kMerchantDefault);
}

// Returns an empty text when the input is acceptable, otherwise the message to show.
QString CheckMerchantNoInput(const QString& typed) {
  // The box has the mask "999-99-99999": an empty box still reads "   -  -     ", so
  // the digits typed decide.
  int digits = 0;
  for (QChar c : typed)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
  // The empty mask trims to "-  -", which is four characters long and passes the length test; its
  // digit count of 0 is what rejects it.
  if (typed.trimmed().size() < 4 || digits < 4) return QStringLiteral("오류: 사업자등록번호");
  const QString bad = cp949::unencodable(typed);
  if (!bad.isEmpty()) return QStringLiteral("오류: 사업자등록번호에 저장할 수 없는 글자가 있습니다: ") + bad;
  return {};
}

// Stores the text as typed, dashes included; MerchantDigits removes them when the number is needed
// for the library.
bool SaveMerchantNo(const QString& dataFolder, const QString& typed) {
  IniFile ini(merchantIniPath(dataFolder));
  return settings::writeChecked(ini, kMerchantSection, kMerchantKey, typed);
}

QString MerchantDigits(const QString& merchantNo) {
  QString d = merchantNo.trimmed();
  return d.remove(QLatin1Char('-'));
}

CashApprovalClient::CashApprovalClient(CashApprovalLibrary& library, QString merchantDigits)
    : library_(library), merchant_(cp949::encode(merchantDigits)) {}

bool CashApprovalClient::available() const { return library_.available(); }

QString CashApprovalClient::unavailableText() const { return library_.unavailableText(); }

// Issue and cancel requests run this before each call, while SendNetworkCancel leaves it to
// PrepareNetworkCancels.
void CashApprovalClient::setUp() {
  library_.SetServerA(cashapproval::serverAddress(), cashapproval::kServerPort);
  library_.SetLogFileA(1, QByteArrayLiteral("C:\\TEST.TXT"));
  library_.SetEncrypt(QByteArrayLiteral("N"));
  library_.SetBussinessCode(merchant_);
  library_.SetCorpNum(QByteArrayLiteral("420"));
  library_.SetJumCode(merchant_);
}

ApprovalReply CashApprovalClient::SendIssueRequest(const QString& identity, const QString& kind, qint64 supply,
                                                   qint64 vat, const QString& stampOfRequest) {
  BusyCursor busy;
  QByteArray buffer(cashapproval::kResponseSize, '\0');
  setUp();
  // The stamp sent is also the one returned in the reply, so a later network cancel can name this
  // same request. A caller may supply its own to know it before the call.
  const QString stamp = stampOfRequest.isEmpty() ? StampNow() : stampOfRequest;
  const CashRequestArgs a = requestArgs(0, identity, kind, supply, vat, stamp);
  const int result = library_.CaUserRequest(buffer.data(), a);
  return ReadReply(result, buffer, stamp, true);
}

ApprovalReply CashApprovalClient::SendCancelRequest(const QString& approvalNo, const QString& issueDate,
                                                    const QString& identity, const QString& kind, qint64 supply,
                                                    qint64 vat, const QString& reason) {
  BusyCursor busy;
  QByteArray buffer(cashapproval::kResponseSize, '\0');
  setUp();
  const QString stamp = StampNow();
  // Request type 1 marks a cancel; the approval number, date and reason below are filled in only
  // for this type.
  CashRequestArgs a = requestArgs(1, identity, kind, supply, vat, stamp);
  a.approvalNo = cp949::encode(approvalNo.trimmed());
  a.approvalDate = CompactDate(issueDate).toLatin1();
  a.reason = cp949::encode(reason.trimmed());
  const int result = library_.CaUserRequest(buffer.data(), a);
  return ReadReply(result, buffer, stamp, true);
}

// Call this before a run of SendNetworkCancel calls, and again if CheckMerchant came in between,
// since that hands the library another business number.
void CashApprovalClient::PrepareNetworkCancels() { setUp(); }

ApprovalReply CashApprovalClient::SendNetworkCancel(const QString& identity, const QString& kind, qint64 supply,
                                                    qint64 vat, const QString& stamp) {
  BusyCursor busy;
  QByteArray buffer(cashapproval::kResponseSize, '\0');
  // Request type 0: the type of the request being cancelled.
  const CashRequestArgs a = requestArgs(0, identity, kind, supply, vat, stamp.trimmed());
  const int result = library_.CaUserCancelRequest(buffer.data(), a);
  // No number is required here: code "0000" alone means success. Requiring one would turn a
  // successful cancel without a number into a demand for another cancel.
  return ReadReply(result, buffer, stamp.trimmed(), false);
}

// Works with the number just typed, not the client's own, so a number can be tried before it is
// saved.
QString CashApprovalClient::CheckMerchant(const QString& typedNumber) {
  BusyCursor busy;
  const QByteArray digits = DigitsOnly(typedNumber).toLatin1();
  library_.SetServerA(cashapproval::serverAddress(), cashapproval::kServerPort);
  library_.SetLogFileA(1, QByteArrayLiteral("C:\\TEST.TXT"));
  library_.SetBussinessCode(digits);
  library_.SetEncrypt(QByteArrayLiteral("N"));
  library_.SetCorpNum(QByteArrayLiteral("420"));
  QByteArray buffer(cashapproval::kMerchantResponseSize, '\0');
  library_.CaAuthOpenRequestA(buffer.data());
  return ReadMerchantReply(buffer);
}

}  // namespace cash
