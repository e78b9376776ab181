/*
 * Provides key bytes and error texts, and opens the document table as an optional step whose
 * engine errors are only noted.
 */
#include "staffing/registers/RegisterTables.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Error.h"

std::string RegisterKeyBytes(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

QString RegisterErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

void OpenRegisterDocuments(const QString& folder, DataSet& documents, QStringList& problems) {
  OpenBeside(problems, [&] {
    try {
      OpenDocumentTable(folder, documents, false);
      documents.cursor().setOrder("KVDOC01");
    } catch (...) {
      // Covers a table that opened but could not take its order: it is closed, then the error goes
      // on to OpenBeside.
      documents.close();
      throw;
    }
  });
}
