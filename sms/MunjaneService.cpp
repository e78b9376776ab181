/*
 * Runs log-in, balance, single and group sends for one SMS service by reading the bar-separated
 * answers of MunjaneExchange. A log-in stores LoginCid, which the sends and the service pages pass
 * on, so it has to come first. Sends sort each reply into sent, refused or unknown, because an
 * unknown one may have reached the phones and must not be repeated blindly. The balance reader
 * fills the prices that the group send uses to check whether the money is enough. Results go to
 * the user through Notify, reportSend and the window host.
 */
#include "sms/MunjaneService.h"

#include "core/lib/Clock.h"
#include "core/lib/MemoText.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "sms/SmsRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

namespace {

const QChar CR(QLatin1Char('\r'));

// Result of splitAnswer. hasBar tells a real code 0 from a text that could not be read at all,
// since both leave code at 0.
struct CodeAnswer {
  bool hasBar = false;
  int code = 0;
  QString detail;
};

// code = the text before the first "|", detail = the text between the first and the
// second "|" (empty without a second "|").
CodeAnswer splitAnswer(const QString& answer) {
  // "-10|abc|0" gives code -10 and detail "abc"; "5|12" gives code 5 and an empty detail, because
  // the second bar is missing.
  CodeAnswer a;
  const qsizetype bar = answer.indexOf(QLatin1Char('|'));
  if (bar < 0) return a;
  a.hasBar = true;
  a.code = StrToIntLenient(answer.left(bar));
  const QString rest = answer.mid(bar + 1);
  const qsizetype second = rest.indexOf(QLatin1Char('|'));
  a.detail = second < 0 ? QString() : rest.left(second);
  return a;
}

}  // namespace

// address is copied into exchange_, not moved: followSettings_ is initialised after it and still
// has to see whether the argument was empty. With an empty argument the exchange holds only "/"
// until loginRequest reads the settings, so no other request should come before a log-in.
MunjaneService::MunjaneService(SmsWindowHost& host, HttpFormClient& client, QString address)
    : SmsServiceLogic(host), exchange_(client, address), followSettings_(address.isEmpty()) {}

// The number in brackets is not the code: 2 is shown as (1), 3 as (2) and 9 as (3). Code 0 also
// stands for an answer without a bar, so that text quotes the whole answer.
QString MunjaneService::LoginFailureText(int code, const QString& answer) {
  switch (code) {
    case 0: return QStringLiteral("***** 로그인(0) 반환값 오류 <") + answer + QStringLiteral("> *********");
    case 2: return QStringLiteral("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********");
    case 3: return QStringLiteral("***** 로그인(2) 일시정지회원 *********");
    case 9: return QStringLiteral("***** 로그인(3) 시스템오류 *********");
    default: return QStringLiteral("***** 로그인(9) 로그인을 실패하였습니다 **********");
  }
}

// detail appears only for -10, -11, -12 and the default. The codes made up on this side (-21, -22,
// -23) take the default: -21 with "접속오류" reads "기타전송실패(-21) 접속오류".
QString MunjaneService::SendFailureText(int code, const QString& detail) {
  switch (code) {
    case -1: return QStringLiteral("******** 전송실패(-1) 제목길이 36바이트 초과 ****************");
    case -2: return QStringLiteral("******** 전송실패(-2) 아이디/비밀번호 일치하지 않음 ****************");
    case -3: return QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************");
    case -4: return QStringLiteral("******** 전송실패(-4) 날짜정보 글자수 오류 ***********");
    case -8: return QStringLiteral("******** 전송실패(-8) 승인번호오류 ****************");
    case -9: return QStringLiteral("******** 전송실패(-9) 시스템오류 ****************");
    case -10: return QStringLiteral("******** 전송실패(-10) 금지어필터링 : <") + detail + QStringLiteral("> ***********");
    case -11: return QStringLiteral("******** 전송실패(-11) 수신거부tel : <") + detail + QStringLiteral("> ***********");
    case -12: return QStringLiteral("******** 전송실패(-12) 수신거부ip : <") + detail + QStringLiteral("> ***********");
    default:
      return QStringLiteral("******** 기타전송실패(") + QString::number(code) + QStringLiteral(") ") + detail +
             QStringLiteral(" ****************");
  }
}

// The leading "::" picks the free function; without it the method would call itself.
QString MunjaneService::UncertainSendText() { return ::UncertainSendText(); }

SmsServiceLogic::LoginOutcome MunjaneService::loginRequest() {
  if (followSettings_) exchange_.setAddress(MunjaneExchange::configuredAddress());
  const MunjaneReply reply = exchange_.login(UserID, UserPass);
  const QString answer = reply.text;
  const qsizetype bar = answer.indexOf(QLatin1Char('|'));
  int code = 0;
  // Without a bar, as with the empty fixed answer, code stays 0 and the log-in fails, while
  // LoginCid keeps its earlier value. Otherwise everything after the first bar becomes LoginCid,
  // further bars included.
  if (bar >= 0) {
    code = StrToIntLenient(answer.left(bar));
    LoginCid = answer.mid(bar + 1);
  }
  LoginOutcome o;
  o.ok = code == 1;
  if (!o.ok) o.failure = LoginFailureText(code, answer);
  return o;
}

bool MunjaneService::readBalanceQuietly(bool* answered) {
  const MunjaneReply reply = exchange_.balance(UserID, UserPass);
  if (answered) *answered = !reply.fixed;
  // Cleared first, so that a short answer cannot pass the price test below with a price from an
  // earlier read.
  PriceSMS = PriceLMS = PriceMMS = 0;
  FreeCount = 0;
  QString rest = reply.text;
  // "1|5000|20|50|200|3" gives code 1, Balance 5000, prices 20, 50 and 200 and FreeCount 3; the
  // SMS count in the label is then 5000 / 20 = 250.
  int code = 0;
  // Each field is read only when its closing "|" is there.
  auto take = [&rest](QString* field) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0) return false;
    *field = rest.left(bar);
    rest = rest.mid(bar + 1);
    return true;
  };
  QString f;
  if (take(&f)) code = StrToIntLenient(f);
  if (take(&f)) Balance = double(StrToInt64Lenient(f));
  if (take(&f)) PriceSMS = StrToFloatLenient(f);
  if (take(&f)) PriceLMS = StrToFloatLenient(f);
  if (take(&f)) PriceMMS = StrToFloatLenient(f);
  // The last field has no closing bar, so it is whatever remains after the five reads.
  FreeCount = StrToIntLenient(rest);
  // The price test also protects the division by PriceSMS below. LMS and MMS prices are not
  // tested, so they can be 0 after a successful read.
  if (code == 1 && PriceSMS > 0) {
    host_.setBalanceLabels(FormatNumberPattern(Balance, QStringLiteral("###,###,##0")).trimmed(),
                           FormatNumberPattern(PriceSMS, QStringLiteral("###,###.##")).trimmed(),
                           FormatNumberPattern(std::floor(Balance / PriceSMS), QStringLiteral("###,###")).trimmed());
    return true;
  }
  // After a failed read the prices are 1, not 0, so a positive price proves nothing; callers must
  // go by the return value.
  PriceSMS = PriceLMS = PriceMMS = 1;
  FreeCount = 1;
  return false;
}

void MunjaneService::ReadBalance() {
  if (!readBalanceQuietly(nullptr)) Notify(QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"));
}

void MunjaneService::ShowBalanceBox() {
  ReadBalance();
  auto line = [this](const char* label, double price) {
    // A price of 0 shows "-" in place of a count, which avoids dividing by zero.
    const QString count = price > 0 ? FormatNumberPattern(Balance / price, QStringLiteral("###,###")) : QStringLiteral("-");
    return QString::fromUtf8(label) + FormatNumberPattern(price, QStringLiteral("###,###.#0")) + QStringLiteral(" (") +
           count + QStringLiteral(")");
  };
  QString text = QStringLiteral("사용 가능한 금액 : ") + FormatNumberPattern(Balance, QStringLiteral("##,###,###"));
  if (FreeCount > 0) text += QStringLiteral("    무료 건수 : ") + FormatNumberPattern(FreeCount, QStringLiteral("###,###"));
  text += CR + QString(CR) + line("   SMS 단가(가능건수) : ", PriceSMS) + CR + CR + line("   LMS 단가(가능건수) : ", PriceLMS) +
          CR + CR + line("   MMS 단가(가능건수) : ", PriceMMS);
  Notify(text);
}

QString MunjaneService::UploadPicture(const QString& file) {
  QString path = file;
  bool needsCopy = false;
  // The whole path is tested, so a Korean folder name forces a copy even when the file name itself
  // is plain.
  for (QChar c : file)
    if (c.unicode() > 'z') needsCopy = true;
  if (needsCopy) {
    // Names beyond "z" (Korean, { | } ~) go as a copy under a plain name in DOC\.
    const QString doc = paths::resolvePath(paths::programFolder(), "DOC");
    QDir().mkpath(doc);
    const QDateTime now = appclock::get().now();
    const QString name = now.toString(QStringLiteral("yyMMddHHmmss")) + now.toString(QStringLiteral("mm")) +
                         QString::number(now.time().minute());
    const QString suffix = QFileInfo(file).suffix();
    path = doc + QLatin1Char('/') + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // QFile::copy does not overwrite, so a file left under the same name would make it fail.
    QFile::remove(path);
    if (!QFile::copy(file, path)) return {};
  }
  const MunjaneReply reply = exchange_.upload(path);
  // The stored name follows the "1" and its separator: "1|a.jpg" gives "a.jpg". A bare "1" gives
  // an empty text, which callers take as a failure.
  if (reply.fixed || !reply.text.startsWith(QLatin1Char('1'))) return {};
  return reply.text.mid(2);
}

void MunjaneService::OpenServicePage(const QString& path) {
  // The page address carries LoginCid, so nothing is opened after a failed log-in.
  if (!LoginService(false)) return;
  host_.openPage(exchange_.pageAddress(path, UserID, UserPass, LoginCid));
}

// Returns true in either case, so a missing title never stops a send here. The cut happens before
// the title is shown, so the window and the request hold the same text.
bool MunjaneService::takeTitle(const SmsFormSnapshot& form, SmsSendRequest& r) {
  if (!form.smsSelected && IsBlank(form.title)) {
    r.title = SplitAtWidth(TitleFromMemo(form.memo), 1, kTitleBytes).head;
    host_.setTitleText(r.title);
  }
  return true;
}

void MunjaneService::SendOne(const SmsSendRequest& r, int pane) {
  MunjaneMessage m = ExchangeMessage<MunjaneMessage>(r);
  m.recv = r.recipient;
  MunjaneReply reply;
  if (r.kind == SmsKind::MMS) {
    m.file = UploadPicture(r.photo);
    // A failed upload is written as an answer of its own. The text is then not empty, the send
    // below is skipped, and fixed and uncertain stay false, so it is reported as a definite
    // failure.
    if (m.file.isEmpty()) reply.text = QStringLiteral("-22|사진첨부오류|0");
  }
  if (reply.text.isEmpty()) reply = exchange_.sendOne(UserID, UserPass, LoginCid, m);
  CodeAnswer a = splitAnswer(reply.text);
  // The fixed answer has a bar, so a text without one really came from the other end but is no
  // result, such as an error page.
  if (!a.hasBar) {
    a.code = -23;
    a.detail.clear();
  }
  // No answer, or one that cannot be read: the message may have gone all the same.
  const bool uncertain = reply.uncertain || (!reply.fixed && !a.hasBar);
  SmsSendOutcome outcome;
  // A positive code alone is not enough: an uncertain reply is never reported as sent.
  outcome.sent = a.code > 0 && !uncertain;
  outcome.uncertain = uncertain;
  if (uncertain) {
    // An unreadable answer shows its -23 line as well; a request that got no usable answer shows
    // only the uncertain text.
    outcome.text = a.code == -23 ? SendFailureText(a.code, a.detail) + CR + CR + UncertainSendText() : UncertainSendText();
    outcome.leftFailure = UncertainSendText();
  } else {
    outcome.text = outcome.sent ? SmsSentText(r.kind) : SendFailureText(a.code, a.detail);
  }
  reportSend(r, pane, outcome);
}

void MunjaneService::SendGroup(const SmsSendRequest& r) {
  const int m = groupCount();
  if (m == 0) return;
  // The balance as it stands now: another workstation may have spent it since.
  if (!readBalanceQuietly(nullptr)) {
    tellGroupBalanceUnread(QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"));
    return;
  }
  const double price = r.kind == SmsKind::SMS ? PriceSMS : r.kind == SmsKind::LMS ? PriceLMS : PriceMMS;
  const QString kindLine = r.kind == SmsKind::SMS   ? QStringLiteral("SMS 가능건수 : ")
                           : r.kind == SmsKind::LMS ? QStringLiteral("LSM 가능건수 : ")
                                                    : QStringLiteral("MMS 가능건수 : ");
  // Caught before the division below, since the balance read vouches only for the SMS price.
  if (price <= 0) {
    Notify(UnknownPriceText(SmsKindName(r.kind)));
    return;
  }
  // Rounded down to whole messages: with 1000 left at a price of 30, 33 can go, so a group of 34
  // is turned away.
  if (std::floor(Balance / price) < m) {
    Notify(QStringLiteral("단체발송 ") + QString::number(m) + QStringLiteral("건을 보내기에 잔액이 부족합니다") + CR + CR +
           kindLine + FormatNumberPattern(Balance / price, QStringLiteral("###,###")) + CR + CR +
           QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));
    return;
  }
  MunjaneMessage message = ExchangeMessage<MunjaneMessage>(r);
  // The picture is uploaded once, before the first batch; all batches then name the same stored
  // file.
  if (r.kind == SmsKind::MMS) {
    message.file = UploadPicture(r.photo);
    if (message.file.isEmpty()) {
      Notify(QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요"));
      return;
    }
  }

  enum class Stop { None, User, Refused, NotSent, Unanswered };
  Stop stop = Stop::None;
  QString refusal;
  // Taken from the service's own answers, so it can differ from handed.size(), which counts list
  // entries.
  int k = 0;                    // numbers the service took
  std::vector<int> handed;      // entries of batches the service took
  std::vector<int> unanswered;  // entries of the batch without an answer
  std::vector<int> batch;
  batch.reserve(kBatchSize);
  int posted = 0;

  std::unique_ptr<SmsProgress> progress = host_.openProgress(QStringLiteral("단체발송 처리중입니다."), m);
  // Sends the collected batch and sorts its entries by outcome. Any outcome but acceptance sets
  // stop, which ends the loop below.
  auto post = [&]() {
    if (progress) {
      progress->setProgress(posted);
      // Asked only before a batch goes out, so a posted batch is always followed through. The
      // waiting batch enters neither list and its entries keep their marks.
      if (progress->stopRequested()) {
        stop = Stop::User;
        return;
      }
    }
    QString numbers;
    numbers.reserve(int(batch.size()) * 14);
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i) numbers += QLatin1Char('|');
      numbers += Recipients.entry(batch[i]).Phone;
    }
    message.recv = numbers;
    const MunjaneReply reply = exchange_.sendGroup(UserID, UserPass, LoginCid, message);
    const CodeAnswer a = splitAnswer(reply.text);
    // Must come before the test of fixed alone, since an uncertain reply is fixed too and would
    // otherwise pass as not sent.
    if (reply.uncertain || (!reply.fixed && !a.hasBar)) {
      stop = Stop::Unanswered;
      unanswered = batch;
    } else if (reply.fixed) {
      stop = Stop::NotSent;
    } else if (a.code <= 0) {
      stop = Stop::Refused;
      refusal = SendFailureText(a.code, a.detail);
    } else {
      // For an accepted batch detail is a count: "1|500|0" adds 500.
      k += StrToIntLenient(a.detail);
      handed.insert(handed.end(), batch.begin(), batch.end());
      posted += int(batch.size());
    }
    batch.clear();
  };
  // List entries are numbered from 1. With 1200 entries to send, the loop posts 500 and 500, and
  // the remaining 200 go out after it.
  for (int i = 1; i <= Recipients.Count && stop == Stop::None; ++i) {
    if (!IsEntrySent(Recipients.entry(i), SkipDuplicates)) continue;
    batch.push_back(i);
    if (int(batch.size()) == kBatchSize) post();
  }
  // The test of stop matters, because a user's stop leaves the batch filled.
  if (stop == Stop::None && !batch.empty()) post();
  if (progress) progress->setProgress(posted);
  // Gives up the progress display before the report is shown.
  progress.reset();

  const QString dup = SkipDuplicates && Recipients.Duplicates > 0
                          ? QString::number(Recipients.Duplicates) + QStringLiteral("개의 자료가 중복되어 발송에서 제외되었습니다")
                          : QString();
  if (stop == Stop::None) {
    const QString left = UnknownLeftOutLine(CountMarked(Recipients, kUnknownMark));
    Notify(QStringLiteral("단체발송을 완료하였습니다 ( ") + QString::number(m) + QStringLiteral(" )") + CR + dup + CR +
           QString::number(k) + QStringLiteral("개의 자료가 전송되었습니다") + CR + (left.isEmpty() ? QString() : left + CR) +
           QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다"));
  } else {
    // What went is marked "x": a repeat reaches only the rest. The numbers of a batch
    // without an answer may have gone: "?", and a repeat asks before it sends them.
    // A batch that never reached the service leaves its entries as they were.
    for (int e : handed) Recipients.entry(e).Mark = kSentMark;
    for (int e : unanswered) Recipients.entry(e).Mark = kUnknownMark;
    // Only accepted entries are added; those marked unknown are left out of this number.
    Recipients.Excluded += int(handed.size());
    if (!handed.empty() || !unanswered.empty()) host_.recipientsChanged();
    QString reason;
    switch (stop) {
      case Stop::User: reason = QStringLiteral("사용자가 작업을 중단시켰습니다."); break;
      case Stop::Refused: reason = refusal; break;
      case Stop::NotSent:
        reason = QStringLiteral("서버에 접속할 수 없어 나머지 번호는 보내지 못했습니다. ") +
                 SendFailureText(-21, QStringLiteral("접속오류"));
        break;
      case Stop::Unanswered:
        // These are positions in the list, and entries skipped by the filter may lie between the
        // first and the last.
        reason = QString::number(unanswered.size()) + QStringLiteral("개의 번호(목록 ") + QString::number(unanswered.front()) +
                 QStringLiteral("번 ~ ") + QString::number(unanswered.back()) +
                 QStringLiteral("번)는 서버의 응답이 없어 전송여부를 알 수 없습니다. [전송결과조회]에서 확인하십시오.");
        break;
      case Stop::None: break;
    }
    Notify(QStringLiteral("단체발송을 중단하였습니다 ( ") + QString::number(m) + QStringLiteral(" )") + CR + dup + CR +
           GroupCountLines(k, int(unanswered.size())) + CR + reason + CR + CR +
           GroupStopClosingText(int(handed.size()), int(unanswered.size())));
  }
  // Refreshes the balance after both a finished and a stopped run, since batches may have been
  // paid for in either.
  ReadBalance();
}
