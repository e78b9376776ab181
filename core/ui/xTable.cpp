/*
 * Opens the code table, checks that it has the requested column, then runs the picker modally and
 * keeps the chosen text only when the dialog is accepted.
 */
#include "core/ui/xTable.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/KVTable.h"

#include <QApplication>
#include <QLabel>

bool TxTable::Execute(const QString& fieldName) {
  // Cleared first, so that a failed or cancelled pick leaves Text() empty instead of holding the
  // previous choice.
  text_.clear();
  DataSet table;
  try {
    OpenCodeListTable(folder_.isEmpty() ? GetDataFolder() : folder_, table, false);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  const QString column = fieldName.trimmed().toUpper();
  if (table.table().fieldIndex(column.toStdString()) < 0) {
    MessageOk(QStringLiteral("코드 테이블(KVWITH.DBF)에 %1 항목이 없습니다.").arg(column));
    return false;
  }
  TFormKVTable picker(table, column, QApplication::activeWindow());
  if (beforeShow_) beforeShow_(picker);
  const bool ok = picker.exec() == QDialog::Accepted;
  if (ok) text_ = picker.LabelHelp->text().trimmed();
  return ok;
}
