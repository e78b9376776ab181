#pragma once
// The frame shared by the condition and range dialogs: a fixed-size dialog with a
// body the member fills, a row of two buttons ("...[F12]" and "취소[Esc]", the keys
// F12 and Esc press them), the window colour and the remembered position. The member
// calls addButtons() once its controls are made, so that the buttons come after them
// in the tab order.
//
// At every show the dialog takes the window colour, calls prepare() and then places
// itself. At a close by OK, refusal() is asked first: a text there is shown and the
// dialog stays open. Every close that goes through calls closing(accepted) and then
// stores the position.

#include <QDialog>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class TxEdit;

class ScopeDialog : public QDialog {
  Q_OBJECT
 public:
  QPushButton* BitBtnOK = nullptr;      // okText, F12 (made by addButtons)
  QPushButton* BitBtnCancel = nullptr;  // "취소[Esc]"

 protected:
  // positionKey: the section of the stored position; defaultTop/defaultLeft: where the
  // dialog opens when none is stored.
  ScopeDialog(const QString& title, const QString& okText, const QString& positionKey, int defaultTop,
              int defaultLeft, QWidget* parent);

  // Where the member lays out its controls, above the buttons.
  QVBoxLayout* body() const { return body_; }

  // The row of the buttons under the body; once, after the controls.
  void addButtons();
  // A date box of the given mask, 100 pixels wide.
  TxEdit* newDateEdit(const QString& mask = QStringLiteral("####.##.##"));
  // The four lines that explain the marks (*) and (%) of the condition captions,
  // added to body().
  void addSearchNotes();

  // Before the dialog is placed, at every show.
  virtual void prepare() {}
  // Empty when the controls may be accepted; otherwise the message.
  virtual QString refusal() const { return {}; }
  // At every close that goes through, before the position is stored.
  virtual void closing(bool accepted) = 0;

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  void done(int result) override;

 private:
  QString okText_;
  QString positionKey_;
  int defaultTop_;
  int defaultLeft_;
  QVBoxLayout* body_ = nullptr;
};

// The rows of a condition list: a check box in the first column, what it applies to
// in the second.
class ConditionGrid {
 public:
  explicit ConditionGrid(QGridLayout* grid) : grid_(grid) {}
  // The widgets side by side, kept to their own widths at the left of the row.
  void addLine(QCheckBox* box, std::initializer_list<QWidget*> widgets);
  // One widget across the whole second column.
  void addField(QCheckBox* box, QWidget* widget);

 private:
  QGridLayout* grid_;
  int row_ = 0;
};
