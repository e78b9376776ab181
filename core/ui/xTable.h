#pragma once
// TxTable: the pick list of a field. Execute(field name) shows the picker over the
// field's column of KVWITH.DBF in the data folder; on OK (true) Text() holds the
// chosen entry without leading and trailing blanks (empty for a blank entry).
//
//   TxTable pick;
//   if (pick.Execute("KVFRONT06")) xEditTitle->SetText(pick.Text());

#include <QString>

#include <functional>

class TFormKVTable;

class TxTable {
 public:
  bool Execute(const QString& fieldName);
  QString Text() const { return text_; }

  // Data folder to use instead of GetDataFolder() (tests).
  void setFolder(const QString& folder) { folder_ = folder; }
  // Called with the picker before it is shown modally (tests drive it from here).
  void setBeforeShow(std::function<void(TFormKVTable&)> f) { beforeShow_ = std::move(f); }

 private:
  QString text_;
  QString folder_;
  std::function<void(TFormKVTable&)> beforeShow_;
};
