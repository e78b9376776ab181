#pragma once
// The rows of a service window's recipient list (ListBoxNames): a group list is
// read from the recipient block as rows are shown (one line per entry: mark, number,
// phone, name), so 69,999 entries cost nothing until they are looked at; a single
// recipient's lines are held as given.

#include "sms/SmsRecipients.h"

#include <QAbstractListModel>
#include <QStringList>

class RecipientListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit RecipientListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Lines of their own (a single send): the block is not shown.
  void setLines(const QStringList& lines);
  void addLine(const QString& line);
  // The block's entries 1..Count; the model reads the block, which must outlive it.
  void viewBlock(const SmsRecipients* block);
  bool viewsBlock() const { return block_ != nullptr; }
  // The lines of its own (empty while it views a block).
  const QStringList& lines() const { return lines_; }
  // The marks of the block changed.
  void refresh();
  QString line(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const SmsRecipients* block_ = nullptr;
  QStringList lines_;
};
