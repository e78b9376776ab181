/*
 * Imitates the approval library in memory, so requests get an answer without a server. Setters,
 * requests and the merchant check first pass through record(), which keeps them as text lines and
 * can also append them to a file. Issue and cancel requests then share request(), which takes the
 * front of the answers queue or makes up an approval, so a scripted answer must be queued before
 * the request it is meant for. The static builders lay out the fixed-width buffers that both paths
 * hand back.
 */
#include "platform/FakeCashApprovalLibrary.h"

#include "core/lib/Cp949.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts text into buffer[offset .. offset + width), NUL-filled after it.
void putField(QByteArray& buffer, int offset, int width, const QByteArray& text) {
  // Exactly width bytes are written. Longer text is cut, and text that fills the field gets no NUL
  // of its own, so readers must go by the width. The buffer must already reach offset + width, as
  // nothing here enlarges it.
  for (int i = 0; i < width; ++i) buffer[offset + i] = i < text.size() ? text[i] : '\0';
}

QString text(const QByteArray& bytes) { return cp949::decode(bytes); }

}  // namespace

FakeCashApprovalLibrary::Answer FakeCashApprovalLibrary::response(int result, const QByteArray& approvalNo,
                                                                 const QByteArray& code, const QString& message) {
  // The last field ends at byte 53 (33 + 20), so kResponseSize must be at least that. Starting
  // from zeros keeps bytes 9 to 28 NUL, which also ends a nine-digit approval number.
  QByteArray b(cashapproval::kResponseSize, '\0');
  putField(b, 0, 9, approvalNo);
  putField(b, 29, 4, code);
  putField(b, 33, 20, cp949::encode(message));
  return {result, b};
}

FakeCashApprovalLibrary::Answer FakeCashApprovalLibrary::approved(const QByteArray& approvalNo, const QString& message) {
  return response(0, approvalNo, "0000", message);
}

QByteArray FakeCashApprovalLibrary::merchantResponse(const QString& name, const QByteArray& code,
                                                     const QString& message) {
  // The three fields follow each other without a gap and end at byte 44 (24 + 20), the least that
  // kMerchantResponseSize may be.
  QByteArray b(cashapproval::kMerchantResponseSize, '\0');
  putField(b, 0, 20, cp949::encode(name));
  putField(b, 20, 4, code);
  putField(b, 24, 20, cp949::encode(message));
  return b;
}

FakeCashApprovalLibrary::FakeCashApprovalLibrary()
    : merchantAnswer(merchantResponse(QStringLiteral("데모가맹점"), "0000", QStringLiteral("정상"))) {}

QStringList FakeCashApprovalLibrary::callsNamed(const QString& name) const {
  QStringList out;
  // Compares everything before the first tab, so the name must match whole: "SetCorp" does not
  // find a "SetCorpNum" line.
  for (const QString& c : calls_)
    if (c.section(QLatin1Char('\t'), 0, 0) == name) out << c;
  return out;
}

void FakeCashApprovalLibrary::record(const QString& call, const QStringList& args) {
  QString line = call;
  for (const QString& a : args) line += QLatin1Char('\t') + a;
  // Kept before the file is considered, so calls() has the line even when no log is named or it
  // cannot be opened.
  calls_ << line;
  if (logFile_.isEmpty()) return;
  // One write per line with O_APPEND: lines of several processes never mix.
  const QByteArray bytes = QByteArray::number(qint64(::getpid())) + '\t' + line.toUtf8() + '\n';
  // Opened and closed again for each line, so no descriptor stays open between calls. A failed
  // open only loses the file's copy; the call being recorded goes on.
  const int fd = ::open(QFile::encodeName(logFile_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n;
  // A signal arriving before anything was written makes write() fail with EINTR; the whole line is
  // then tried again.
  do {
    n = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
  } while (n < 0 && errno == EINTR);
  ::close(fd);
}

void FakeCashApprovalLibrary::SetServerA(const QByteArray& address, int port) {
  record(QStringLiteral("SetServerA"), {QStringLiteral("address=") + text(address), QStringLiteral("port=%1").arg(port)});
}

void FakeCashApprovalLibrary::SetLogFileA(int mode, const QByteArray& path) {
  record(QStringLiteral("SetLogFileA"), {QStringLiteral("mode=%1").arg(mode), QStringLiteral("path=") + text(path)});
}

void FakeCashApprovalLibrary::SetEncrypt(const QByteArray& flag) {
  record(QStringLiteral("SetEncrypt"), {QStringLiteral("flag=") + text(flag)});
}

void FakeCashApprovalLibrary::SetBussinessCode(const QByteArray& code) {
  record(QStringLiteral("SetBussinessCode"), {QStringLiteral("code=") + text(code)});
}

void FakeCashApprovalLibrary::SetCorpNum(const QByteArray& number) {
  record(QStringLiteral("SetCorpNum"), {QStringLiteral("number=") + text(number)});
}

void FakeCashApprovalLibrary::SetJumCode(const QByteArray& code) {
  record(QStringLiteral("SetJumCode"), {QStringLiteral("code=") + text(code)});
}

// Recorded before the delay, so the line is already there while the request still waits. The delay
// blocks the calling thread.
int FakeCashApprovalLibrary::request(const QString& call, char* buffer, const CashRequestArgs& a) {
  record(call, {QStringLiteral("type=%1").arg(a.requestType), QStringLiteral("supply=%1").arg(a.supply),
                QStringLiteral("vat=%1").arg(a.vat), QStringLiteral("kind=%1").arg(a.kind),
                QStringLiteral("id=") + text(a.identity), QStringLiteral("stamp=") + text(a.stamp),
                QStringLiteral("no=") + text(a.approvalNo), QStringLiteral("date=") + text(a.approvalDate),
                QStringLiteral("reason=") + text(a.reason), QStringLiteral("args=%1,%2,%3").arg(a.arg2).arg(a.arg5).arg(a.arg9)});
  if (delayMs > 0) QThread::msleep(static_cast<unsigned long>(delayMs));
  Answer answer;
  // A scripted answer is used once and does not advance issued_.
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  } else {
    // A number no other process of the demonstration hands out: process id and count.
    ++issued_;
    // Four digits of process id and five of count: process 12345 gives "234500001" for its first
    // made-up approval. The padding keeps the length at nine, the width of the buffer's field.
    const QByteArray number = QByteArray::number(qint64(::getpid()) % 10000).rightJustified(4, '0') +
                              QByteArray::number(issued_ % 100000).rightJustified(5, '0');
    answer = approved(number);
  }
  // The cap keeps an oversized scripted answer from running past kResponseSize bytes, the room the
  // caller must provide. With a null buffer the answer is still used up and its result returned.
  if (buffer) std::memcpy(buffer, answer.buffer.constData(), std::size_t(std::min<qsizetype>(answer.buffer.size(), cashapproval::kResponseSize)));
  return answer.result;
}

int FakeCashApprovalLibrary::CaUserRequest(char* buffer, const CashRequestArgs& args) {
  return request(QStringLiteral("CaUserRequest"), buffer, args);
}

int FakeCashApprovalLibrary::CaUserCancelRequest(char* buffer, const CashRequestArgs& args) {
  return request(QStringLiteral("CaUserCancelRequest"), buffer, args);
}

int FakeCashApprovalLibrary::CaAuthOpenRequestA(char* buffer) {
  record(QStringLiteral("CaAuthOpenRequestA"));
  // Neither waits for delayMs nor takes from answers. The result is 0 whatever merchantAnswer
  // holds, so a refusal can only show in the code inside the buffer.
  if (buffer)
    std::memcpy(buffer, merchantAnswer.constData(),
                std::size_t(std::min<qsizetype>(merchantAnswer.size(), cashapproval::kMerchantResponseSize)));
  return 0;
}
