#pragma once
// TFormKVStatYang: the calendar of an anniversary date: "양력" (solar, the default),
// "음력" (lunar) or "모름" (not known). OK ("선택[F12]", F12) sets Choice to the
// value stored in KVMS03: "양", "음" or two blanks; "취소[Esc]" cancels.

#include <QDialog>
#include <QString>

class QPushButton;
class QRadioButton;

class TFormKVStatYang : public QDialog {
  Q_OBJECT

 public:
  explicit TFormKVStatYang(QWidget* parent = nullptr);

  QString Choice;  // set on OK

  QRadioButton* RadioSolar = nullptr;
  QRadioButton* RadioLunar = nullptr;
  QRadioButton* RadioUnknown = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  void Choose();  // OK

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  bool shown_ = false;
};
