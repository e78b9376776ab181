#pragma once
// The whole sample office of `quorvela-datafolder DIR --demo`, in the order the tool
// writes it: the office itself, the sites' and orders' histories, the site ledger,
// the records of sites and teams, saved SMS messages, consultations, tax documents
// and cash receipts. Only tables named in `created` (those made in this run) are
// filled. Progress goes to out, failures to err; true when nothing failed.

#include <QString>
#include <QStringList>

class QTextStream;

bool AddDemoFolder(const QString& folder, const QStringList& created, bool tablesExisted, QTextStream& out,
                   QTextStream& err);
