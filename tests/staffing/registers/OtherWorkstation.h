#pragma once
// Another workstation on the same data folder, as a process of its own: it deletes
// the live record of PJS.DBF, PJT.DBF or PJP.DBF ("PJS", "PJT", "PJP") whose number
// field (KVM05, PJT01, PJP01) holds the number as stored. The deleting test,
// RegisterOtherWorkstation.DISABLED_DeletesARecord, lives in SiteTeamFormTest.cpp.

#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

inline void DeleteOnAnotherWorkstation(const QString& folder, const char* table, const QString& storedNumber) {
  QProcess child;
  StartOwnTest(child, "RegisterOtherWorkstation.DISABLED_DeletesARecord",
               {{"QV_DELETE_TABLE", QString::fromLatin1(table)}, {"QV_DELETE_FOLDER", folder},
                {"QV_DELETE_NUMBER", storedNumber}});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_TRUE(child.readAllStandardOutput().contains("deleted")) << child.readAllStandardError().toStdString();
}
