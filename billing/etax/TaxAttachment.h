#pragma once
// The transaction statement attached to an electronic invoice: a CP949 text file
// written from the statement form sys\KVPRT#T5.TXT (its lines 1 to 60, up to the
// first line holding ".EOF").
//
// A form has seventeen line rows, keys ".B"+c to ".H"+c with c in "123456789ABCDEFGH"
// (date, item, specification, quantity, supply amount, unit price, VAT). Every row
// key gets a value or blanks; a document with more than seventeen lines continues on
// a second copy of the form.

#include "billing/etax/TaxBaro.h"
#include "billing/tax/TaxSettings.h"
#include "core/print/TemplateEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr char kStatementForm[] = "KVPRT#T5.TXT";
inline constexpr int kStatementFormLines = 60;
inline constexpr int kStatementRows = 17;

// The entries of one copy of the form: the document's keys and the rows of lines
// first .. first + 16 (0-based) of the document.
TemplateEntries AttachmentEntries(const TTaxBaro& doc, const TSGSet& settings, int first);
// The whole statement as text (lines joined with CRLF, each copy after the other).
QString AttachmentText(const TTaxBaro& doc, const TSGSet& settings, const QStringList& formLines);
// Writes the statement as CP949 to path (replacing a file there); false when it
// cannot be written.
bool WriteAttachment(const QString& path, const TTaxBaro& doc, const TSGSet& settings,
                     const QStringList& formLines);
