#pragma once
// Sending tax documents to the electronic tax-invoice service and reading their
// issue state back, without a window: the window calls these and shows the outcome.
//
//   ETaxExchange x(service, ftp, docFolder);
//   x.account = LoadETaxAccount(folder); x.settings = register.Settings;
//   ETaxRunResult r = x.SendPending(header, lines, PendingFilter(code, n, text, m));
//
// Rules kept here:
// - A document is claimed by its record lock, taken without waiting; a document
//   locked elsewhere (another workstation sending it) is skipped and counted. Its
//   state is read again under the lock.
// - Before a registration the chosen key is written into KVTAX27 as a marker
//   ("전송중:" + key). When no answer comes the marker stays, and the next run on any
//   workstation asks the service about that key first: known, the document is
//   linked under it; free, it is registered under it. An invoice is never registered
//   twice.
// - Only a well-formed non-negative answer marks a document sent. An error code is
//   stored as the service's text. A refused attachment after a registration leaves
//   the document linked under its key with the attachment's error in KVTAX27.
// - No answer from the service (nothing sent, or sent without an answer) stops the
//   run; documents handled before keep what was written for them.
// - CheckMgtNumIsExists: 2 the key is free, 1 it names a known document. A
//   registration takes a free key; an update goes ahead only for a known one.

#include "billing/etax/ETaxAccount.h"
#include "billing/etax/TaxBaro.h"
#include "billing/tax/TaxSettings.h"
#include "core/data/DataSet.h"
#include "platform/ETaxService.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class FtpClient;

inline constexpr char kSendingMarker[] = "전송중:";
inline constexpr char kAttachmentDisplayName[] = "거래내역서.txt";
inline constexpr int kMaxKeyTries = 100;

// The filter of the documents waiting to be sent: "연동예정" or "수정예정", and the
// selection (when documents are selected) or the range condition (when one is in
// force). Each term is parenthesised.
QString PendingFilter(const QString& selectionCode, int selectedCount, const QString& filterText, int filterCount);

// The key of a marker left in KVTAX27 (empty when the text is no marker).
QString MarkerKey(const QString& sendResult);

struct ETaxDocResult {
  bool linked = false;      // registered or updated: KVTAX29 "연동완료", KVTAX28 the key
  bool changed = true;      // false: the record is left exactly as it was
  QString resultText;       // KVTAX27
  QString mgtKey;
  QString issueDate;
  bool stop = false;        // the service did not answer: end the run
  bool maySent = false;     // stopped after the request went out (it may have been carried out)
  QString message;          // why (for the user)
};

struct ETaxRunResult {
  int done = 0, failed = 0, skipped = 0;
  bool stopped = false;
  QString message;          // why the run stopped (empty when it did not)
  QString unknown;          // the document (KVTAX01) sent without an answer when the run stopped
  QStringList notSent;      // the documents (KVTAX01) the stopped run did not send
};

// The box after a send run that stopped: why, the document whose outcome the next run
// asks the service about, and the documents not sent (at most 20 named, then how many
// more).
QString SendStopText(const ETaxRunResult& run);


class ETaxExchange {
 public:
  ETaxExchange(ETaxService& service, FtpClient* ftp, QString docFolder)
      : service_(service), ftp_(ftp), docFolder_(std::move(docFolder)) {}

  ETaxAccount account;
  TSGSet settings;
  QStringList formLines;    // the statement form (attachments)
  // Called between documents (the window processes its events there).
  std::function<void()> between;

  // One document in "연동예정". markerKey: the key of a marker found in KVTAX27.
  // writeMarker stores the chosen key before the registration is sent (false: it
  // could not be stored, nothing is sent).
  ETaxDocResult RegisterInvoice(const TTaxBaro& doc, const QString& markerKey,
                                const std::function<bool(const QString& key)>& writeMarker);
  // One document in "수정예정" under its stored key.
  ETaxDocResult UpdateInvoice(const TTaxBaro& doc, const QString& storedKey);
  // Cancels a linked document at the service: success gives today's date, failure
  // the service's text (or why no answer came).
  ETaxDocResult DeleteInvoice(const QString& storedKey);

  // The send run over the documents the filter lets through (order KVTAX01).
  ETaxRunResult SendPending(DataSet& header, DataSet& lines, const QString& filter);
  // The state refresh of the linked documents ("연동완료"): the header is left in
  // record order with the filter KVTAX29="연동완료".
  ETaxRunResult RefreshStates(DataSet& header);

 private:
  ETaxDocResult attachAndFinish(const TTaxBaro& doc, const QString& key);
  ETaxDocResult noAnswer(const ETaxReply& reply, bool leaveRecord);
  QString today() const;

  ETaxService& service_;
  FtpClient* ftp_;
  QString docFolder_;
};
