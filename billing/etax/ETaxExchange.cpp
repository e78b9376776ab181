/*
 * Carries tax documents from the table to the e-tax service and writes the outcome back into each
 * record. SendPending locks one pending record at a time, registers or updates its document, then
 * stores state, key and result text; RefreshStates later asks for the state of linked ones. Before
 * a new registration the key is committed to KVTAX27 behind a marker, so a run that got no answer
 * can be resumed under the same key instead of registering twice. An unanswered call ends the run,
 * while a refusal by the service ends only that document.
 */
#include "billing/etax/ETaxExchange.h"

#include <algorithm>

#include "billing/etax/TaxAttachment.h"
#include "billing/tax/TaxTables.h"
#include "core/data/LockedWrite.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/FolderEntry.h"
#include "platform/FtpClient.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

QString state(const char* s) { return QString::fromUtf8(s); }

std::string filterBytes(const QString& filter) { return cp949::encode(filter).toStdString(); }

}  // namespace

QString PendingFilter(const QString& selectionCode, int selectedCount, const QString& filterText, int filterCount) {
  QString f = QStringLiteral("( ( KVTAX29 = \"연동예정\" ) .or. ( KVTAX29 = \"수정예정\" ) )");
  // Selected records take precedence over the typed filter; with neither, every pending document
  // qualifies. The brackets keep an .or. inside filterText from widening the whole condition.
  if (selectedCount > 0)
    f += QStringLiteral(" .and. ( KVTAX99 = \"") + selectionCode + QStringLiteral("\" )");
  else if (filterCount > 0)
    f += QStringLiteral(" .and. ( ") + filterText + QStringLiteral(" )");
  return f;
}

// Gives the key left by an unanswered send, or an empty string when the text is an ordinary
// result; RegisterInvoice then picks a new key.
QString MarkerKey(const QString& sendResult) {
  const QString t = sendResult.trimmed();
  const QString marker = state(kSendingMarker);
  return t.startsWith(marker) ? t.mid(marker.size()).trimmed() : QString();
}

QString ETaxExchange::today() const { return appclock::get().today().toString(QStringLiteral("yyyy.MM.dd")); }

// Leaving the record keeps KVTAX27 as it stands, marker included, because SendPending writes
// nothing when changed is false.
ETaxDocResult ETaxExchange::noAnswer(const ETaxReply& reply, bool leaveRecord) {
  ETaxDocResult r;
  r.stop = true;
  r.maySent = reply.maySent();
  r.changed = !leaveRecord;
  r.message = reply.message;
  return r;
}

QString SendStopText(const ETaxRunResult& run) {
  QString text = run.message;
  if (!run.unknown.isEmpty())
    text += QStringLiteral("\r\r문서 %1은(는) 보냈으나 응답이 없어 처리되었는지 알 수 없습니다. "
                           "다음 전송 때 서비스에 먼저 확인합니다.")
                .arg(run.unknown);
  if (!run.notSent.isEmpty()) {
    constexpr int kNamed = 20;
    QStringList named = run.notSent.mid(0, kNamed);
    // With 25 unsent documents the first 20 are named and " 외 5건" follows.
    text += QStringLiteral("\r\r다음 문서는 전송하지 않았습니다 (%1건): ").arg(run.notSent.size()) +
            named.join(QStringLiteral(", "));
    if (run.notSent.size() > kNamed) text += QStringLiteral(" 외 %1건").arg(run.notSent.size() - kNamed);
  }
  return text;
}

// Registers a document in the order key, marker, send. A key from an earlier run is checked first:
// known means that send did arrive, so only the attachment step remains; free means it did not,
// and the same key is sent again without rewriting the marker.
ETaxDocResult ETaxExchange::RegisterInvoice(const TTaxBaro& doc, const QString& markerKey,
                                            const std::function<bool(const QString&)>& writeMarker) {
  const QString corp = account.corpNum();
  QString key = markerKey.trimmed();
  if (!key.isEmpty()) {
    // An earlier run sent this document under the key and got no answer: ask first.
    const ETaxReply check = service_.CheckMgtNumIsExists(corp, key);
    if (!check.answered()) return noAnswer(check, true);
    if (check.number == kMgtKeyKnown) return attachAndFinish(doc, key);
    if (check.number != kMgtKeyFree) {
      ETaxDocResult r;
      r.changed = false;  // the marker stays: the next run asks again
      r.message = QStringLiteral("연동번호오류(%1)").arg(check.number);
      return r;
    }
  } else {
    qint64 last = 0;
    // Each try takes a key of a later millisecond than the one before, whether the
    // clock moved meanwhile or not: keys taken by documents sent within the same
    // moment are passed over, never tried again.
    QDateTime at;
    for (int i = 0; i < kMaxKeyTries; ++i) {
      const QDateTime now = appclock::get().now();
      // If the clock stands at .500 for two tries, they use .500 and .501; once it reads .700,
      // that time is used as it is.
      at = at.isValid() && now <= at ? at.addMSecs(1) : now;
      const QString candidate = MakeManagementKey(at);
      const ETaxReply check = service_.CheckMgtNumIsExists(corp, candidate);
      if (!check.answered()) return noAnswer(check, true);
      last = check.number;
      if (check.number == kMgtKeyFree) {
        key = candidate;
        break;
      }
      if (check.number != kMgtKeyKnown) break;  // an error code: another key will not help
    }
    // Reached with no key after an error code or after kMaxKeyTries taken keys; last holds the
    // final answer for the result text.
    if (key.isEmpty()) {
      ETaxDocResult r;
      r.resultText = QStringLiteral("연동번호오류(%1)").arg(last);
      return r;
    }
    // The marker must be stored before the send. Otherwise a break in between would leave a
    // registered document whose key nobody knows, and the next run would register it again under
    // another.
    if (!writeMarker(key)) {
      ETaxDocResult r;
      r.changed = false;
      r.message = QStringLiteral("전송 표시를 기록하지 못해 보내지 않았습니다.");
      return r;
    }
  }
  const ETaxReply sent = service_.RegistTaxInvoice(corp, BuildInvoice(doc, account, settings, key, InvoiceUse::Register));
  if (!sent.answered()) {
    // Nothing reached the service: the marker can go (the caller restores the old
    // text). Sent without an answer: the marker stays for the next run.
    ETaxDocResult r = noAnswer(sent, sent.maySent() || !markerKey.isEmpty());
    r.resultText.clear();
    return r;
  }
  // The error text replaces the marker, so a later run starts with a fresh key.
  if (sent.number < 0) {
    ETaxDocResult r;
    r.resultText = service_.errorText(sent.number);
    return r;
  }
  return attachAndFinish(doc, key);
}

// Sends changed contents under the key the document already has and never makes a new one: an
// empty key, or one the service does not report as known, ends as a failure. Without an answer the
// record keeps its state, so the next run selects it again.
ETaxDocResult ETaxExchange::UpdateInvoice(const TTaxBaro& doc, const QString& storedKey) {
  const QString corp = account.corpNum();
  const QString key = storedKey.trimmed();
  ETaxDocResult r;
  if (key.isEmpty()) {
    r.resultText = QStringLiteral("연동문서번호없음");
    return r;
  }
  const ETaxReply check = service_.CheckMgtNumIsExists(corp, key);
  if (!check.answered()) return noAnswer(check, true);
  if (check.number != kMgtKeyKnown) {
    r.resultText = QStringLiteral("연동문서번호없음");
    return r;
  }
  const ETaxReply sent = service_.UpdateTaxInvoice(corp, BuildInvoice(doc, account, settings, key, InvoiceUse::Update));
  if (!sent.answered()) return noAnswer(sent, true);
  if (sent.number < 0) {
    r.resultText = service_.errorText(sent.number);
    return r;
  }
  return attachAndFinish(doc, key);
}

// Runs once the service holds the document, so linked is set first and stays set whatever happens
// to the attachment; a failure there only changes the result text.
ETaxDocResult ETaxExchange::attachAndFinish(const TTaxBaro& doc, const QString& key) {
  ETaxDocResult r;
  r.linked = true;
  r.mgtKey = key;
  r.issueDate = doc.IssueDate;
  r.resultText = today();
  if (!account.attach()) return r;
  // The statement's file is named after the key, which may come from the table: a key
  // that would lead out of the document folder gets no file and no attachment.
  QString refused;
  const QString path = folderentry::path(docFolder_, key + QStringLiteral(".TXT"), &refused);
  if (path.isEmpty()) {
    r.resultText = QStringLiteral("첨부안함(문서번호 오류)");
    r.message = refused;
    return r;
  }
  QDir().mkpath(docFolder_);
  if (WriteAttachment(path, doc, settings, formLines) && ftp_) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      FtpAccount a;
      int port = kETaxFtpPort;
      ParseFtpHost(account.ftpHost, kETaxFtpPort, &a.host, &port);
      a.port = port;
      a.user = account.ID;
      a.password = account.PW;
      a.active = false;
      a.connectTimeoutMs = 10000;
      a.answerTimeoutMs = 10000;
      if (between) between();
      // The upload and the call below share the key as file name, which is how the service is told
      // which file to attach. The upload comes first so that the file can be there when it is
      // asked for.
      ftp_->store(a, key, f.readAll());  // the service's answer below decides
      if (between) between();
    }
  }
  const ETaxReply attached =
      service_.AttachFileByFTP(account.corpNum(), key, key, state(kAttachmentDisplayName));
  if (!attached.answered()) {
    r.resultText = QStringLiteral("첨부 응답없음");
    r.stop = true;
    r.message = attached.message;
  } else if (attached.number < 0) {
    r.resultText = service_.errorText(attached.number);
  }
  return r;
}

// Here linked means that the deletion succeeded, not that the document is linked.
ETaxDocResult ETaxExchange::DeleteInvoice(const QString& storedKey) {
  ETaxDocResult r;
  r.mgtKey = storedKey.trimmed();
  const ETaxReply answer = service_.DeleteTaxInvoice(account.corpNum(), r.mgtKey);
  if (!answer.answered()) {
    r.resultText = answer.message;
    r.stop = true;
    r.maySent = answer.maySent();
    r.message = answer.message;
    return r;
  }
  if (answer.number < 0) {
    r.resultText = service_.errorText(answer.number);
    return r;
  }
  r.linked = true;
  r.resultText = today();
  return r;
}

// Sends the documents matching the filter, in KVTAX01 order, until one call gets no answer.
// Documents locked or already handled elsewhere count as skipped, and refused ones as failed
// without ending the run.
ETaxRunResult ETaxExchange::SendPending(DataSet& header, DataSet& lines, const QString& filter) {
  ETaxRunResult run;
  xbase::Cursor& c = header.cursor();
  c.setOrder("KVTAX01");
  c.setFilter(filterBytes(filter));
  // Record numbers are collected up front because sending changes KVTAX29, which the filter tests;
  // walking the filtered table while writing could lose the place.
  std::vector<std::uint32_t> pending;
  for (c.first(); !c.eof(); c.next()) pending.push_back(c.recno());
  const QString planned = state(taxdoc::kStatePlanned), update = state(taxdoc::kStateUpdate);
  std::uint32_t stoppedAt = 0;
  bool stoppedMaySend = false;
  for (std::uint32_t recno : pending) {
    if (between) between();
    // Without the filter the cursor can stand on a record that no longer matches it, which the
    // state check below must be able to see.
    c.clearFilter();
    c.go(recno);
    if (c.eof() || !c.tryLockRecord()) {
      ++run.skipped;  // another workstation is sending it
      continue;
    }
    // Releases the record on every way out of this pass, exceptions included, and drops changes
    // not yet written. After an explicit unlock it does nothing.
    struct Unlock {
      xbase::Cursor& c;
      ~Unlock() {
        if (c.locked()) DropChangesAndUnlock(c);
      }
    } unlock{c};
    c.go(recno);  // the latest contents, now that it is ours
    const QString st = header.trimmed("KVTAX29");
    if (c.deleted() || (st != planned && st != update)) {
      ++run.skipped;  // sent by another workstation meanwhile
      c.unlockRecord();
      continue;
    }
    // Kept from before the marker overwrites it: it supplies an earlier key and is what gets
    // restored if nothing was sent.
    const QString oldResult = header.text("KVTAX27");
    const TTaxBaro doc = TTaxBaro::FromDocument(ReadTaxDocument(header, lines, settings));
    ETaxDocResult r;
    if (st == planned) {
      // Commits the marker while the record stays locked. On a table error the edit is cancelled
      // and false makes RegisterInvoice return without sending.
      r = RegisterInvoice(doc, MarkerKey(oldResult), [&](const QString& key) {
        try {
          header.setText("KVTAX27", state(kSendingMarker) + key);
          c.commit();
          return true;
        } catch (const xbase::Error&) {
          c.cancel();
          return false;
        }
      });
    } else {
      r = UpdateInvoice(doc, header.text("KVTAX28"));
    }
    // The fields below are written wherever the cursor stands, so it is put back on this record
    // first.
    c.go(recno);
    WriteLocked(c, [&] {
      if (!r.changed) return;
      if (r.linked) {
        header.setText("KVTAX29", state(taxdoc::kStateLinked));
        header.setText("KVTAX28", r.mgtKey);
      }
      // Nothing sent after a marker was written: the old text comes back.
      header.setText("KVTAX27", r.stop && !r.linked && r.resultText.isEmpty() ? oldResult : r.resultText);
    });
    if (r.linked) ++run.done;
    else if (!r.stop) ++run.failed;
    if (r.stop) {
      run.stopped = true;
      run.message = r.message;
      stoppedAt = recno;
      stoppedMaySend = r.maySent;
      break;
    }
  }
  // Record number 0 means no stop, as table records count from 1. With 5, 8 and 9 pending, a stop
  // at 8 with maySent set puts 8 in unknown and 9 in notSent.
  if (stoppedAt != 0) {
    // The one it stopped at (unless it may have gone) and every later one were not sent.
    for (auto at = std::find(pending.begin(), pending.end(), stoppedAt); at != pending.end(); ++at) {
      c.go(*at);
      if (c.eof() || c.deleted()) continue;
      if (*at == stoppedAt && stoppedMaySend) run.unknown = header.trimmed("KVTAX01");
      else run.notSent << header.trimmed("KVTAX01");
    }
  }
  c.setFilter(filterBytes(filter));
  return run;
}

// Asks the service about each linked document and stores the answer as text, moving issued ones to
// the issued state. The record is locked only after the answer arrives, so other workstations are
// not held up by the call.
ETaxRunResult ETaxExchange::RefreshStates(DataSet& header) {
  ETaxRunResult run;
  xbase::Cursor& c = header.cursor();
  const QString linked = state(taxdoc::kStateLinked);
  c.setOrder(0);
  const std::string filter = filterBytes(QStringLiteral("KVTAX29=\"") + linked + QStringLiteral("\""));
  c.setFilter(filter);
  std::vector<std::uint32_t> list;
  for (c.first(); !c.eof(); c.next()) list.push_back(c.recno());
  // Taken once, so all texts of a run carry the same date even past midnight.
  const QDate date = appclock::get().today();
  for (std::uint32_t recno : list) {
    if (between) between();
    c.clearFilter();
    c.go(recno);
    const ETaxReply answer = service_.GetTaxInvoiceState(account.corpNum(), header.trimmed("KVTAX28"));
    if (!answer.answered()) {
      run.stopped = true;
      run.message = answer.message;
      break;
    }
    c.go(recno);
    if (!c.tryLockRecord()) {
      ++run.skipped;
      continue;
    }
    c.go(recno);
    bool written = false;
    // The record was unlocked during the call, so its state is tested again: one deleted or no
    // longer linked is left alone and counts neither as done nor as skipped.
    WriteLocked(c, [&] {
      if (c.deleted() || header.trimmed("KVTAX29") != linked) return;
      // A linkage cancel whose answer never came keeps its marker for the next cancel.
      if (header.trimmed("KVTAX27").startsWith(QString::fromUtf8(taxdoc::kCancellingMarker))) return;
      if (IsIssuedState(answer.number)) header.setText("KVTAX29", state(taxdoc::kStateIssued));
      header.setText("KVTAX27", StateText(date, answer.number));
      written = true;
    });
    if (written) ++run.done;
  }
  // The loop cleared the filter. Setting it again and going to the first record leaves the table
  // showing what is still linked.
  c.setFilter(filter);
  c.first();
  return run;
}
