#pragma once
// A caption that opens something when clicked: a pick list, a calendar ("*등록일자").

#include <QLabel>

#include <functional>

class PickLabel : public QLabel {
 public:
  PickLabel(const QString& text, QWidget* parent, std::function<void()> onClick);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onClick_;
};
