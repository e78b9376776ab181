#pragma once
// What the files of the site and team register (SiteTeamForm) share: the counter of
// its open questions. Only those files include it.

#include "staffing/registers/SiteTeamForm.h"

#include <QTimer>

// Counts the window's open questions; an operation arriving meanwhile waits.
class SiteTeamForm::Question {
 public:
  explicit Question(SiteTeamForm& form) : form_(form) { ++form_.questions_; }
  ~Question() {
    if (--form_.questions_ == 0 && form_.deferred_) QTimer::singleShot(0, &form_, [f = &form_] { f->runDeferred(); });
  }

 private:
  SiteTeamForm& form_;
};
