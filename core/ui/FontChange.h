#pragma once
// Font chooser of list and pop-up windows. The caller fills SampleText (optional),
// FontName and FontSizeText, runs it modally and, when accepted, takes the new name
// from chosenFontName() and the size from chosenSizeText().

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFormFontChange : public QDialog {
  Q_OBJECT
 public:
  explicit TFormFontChange(QWidget* parent = nullptr);

  QString SampleText;
  QString FontName;
  QString FontSizeText;

  // The text of the name box and of the size box.
  QString chosenFontName() const;
  QString chosenSizeText() const;

  QComboBox* ComboBoxFName = nullptr;
  QSpinBox* SpinEditFSize = nullptr;
  QLabel* LabelFont = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  // Text shown when the caller gives no sample.
  static QString defaultSampleText();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  void ShowFontSample();
};
