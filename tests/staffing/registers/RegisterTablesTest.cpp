/*
 * Checks that opening the register document table reports engine errors as entries in the caller's
 * problem list, lets other exceptions through, and leaves an opened table ready for a seek by
 * owner key.
 */
#include "staffing/registers/RegisterTables.h"

#include "core/data/TableCatalog.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RegisterTablesTest, AMissingDocumentTableIsOneProblemAndStaysClosed) {
  TempDir data;  // no KVDOC.DBF
  DataSet documents;
  // Starting with one entry shows that the opener appends to the list and keeps what earlier steps
  // reported.
  QStringList problems{QStringLiteral("earlier")};
  OpenRegisterDocuments(data.path(), documents, problems);
  EXPECT_FALSE(documents.isOpen());
  ASSERT_EQ(problems.size(), 2);
  EXPECT_EQ(problems.front(), QStringLiteral("earlier"));
  EXPECT_FALSE(problems.back().isEmpty());
}

TEST(RegisterTablesTest, TheDocumentTableOpensInOwnerOrder) {
  TempDir data;
  const auto* entry = catalog::findTable("KVDOC.DBF");
  ASSERT_NE(entry, nullptr);
  xbase::Table::create(QDir(data.path()).filePath(QStringLiteral("KVDOC.DBF")).toStdString(), entry->def.fields);
  DataSet documents;
  QStringList problems;
  OpenRegisterDocuments(data.path(), documents, problems);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // Fatal on failure, since the lines below use the cursor.
  ASSERT_TRUE(documents.isOpen());
  documents.cursor().append();
  documents.setText("KVDOC01", QStringLiteral("P0000000007"));
  documents.cursor().unlockRecord();
  // No order is chosen here, so the record is found only if the opener left the KVDOC01 order
  // active.
  EXPECT_TRUE(documents.cursor().seek(RegisterKeyBytes(QStringLiteral("P0000000007")), false));
}

TEST(RegisterTablesTest, OnlyEngineErrorsBecomeProblems) {
  QStringList problems;
  OpenBeside(problems, [] { throw xbase::Error(xbase::Error::Kind::NotFound, "표가 없습니다."); });
  EXPECT_EQ(problems, QStringList{QStringLiteral("표가 없습니다.")});
  EXPECT_THROW(OpenBeside(problems, [] { throw std::runtime_error("not the engine"); }), std::runtime_error);
  // Still the one entry from the first call: the exception that passed through added nothing.
  EXPECT_EQ(problems.size(), 1);
}

}  // namespace
