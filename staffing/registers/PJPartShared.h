#pragma once
// What the files of the member register (TFormPJPart) share: its colours and the
// counter of its own open questions and dialogs. Only those files include it.

#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJPart.h"

#include <QColor>
#include <QTimer>

namespace pjpart {

inline constexpr quint32 kViewColour = 0xEBEBEB;
inline constexpr quint32 kEditColour = 0xFFFFFF;
inline constexpr quint32 kMarkColour = 0xF8E4D8;  // pale blue: the box holding the caller's number
inline constexpr quint32 kBlue = 0xFF0000;
inline constexpr quint32 kYellow = 0x00FFFF;

inline QColor colour(quint32 windowsColour) { return ColorFromWindows(windowsColour); }
inline void setBoxColour(TxEdit* box, quint32 windowsColour) { box->SetColor(colour(windowsColour)); }

}  // namespace pjpart

// Counts the window's own questions and dialogs; a ShowRecord that arrives meanwhile
// runs once the last of them is closed.
class TFormPJPart::Busy {
 public:
  explicit Busy(TFormPJPart* w) : w_(w) { ++w_->busy_; }
  ~Busy() {
    if (--w_->busy_ == 0 && w_->hasPending_) QTimer::singleShot(0, w_, [w = w_] { w->runPending(); });
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TFormPJPart* w_;
};
