/*
 * Keeps one borrowed window pointer per target letter in a hash built at first use; a second
 * registration under the same letter replaces the first.
 */
#include "sms/SmsServiceWindow.h"

#include <QHash>

namespace smsservices {
namespace {
QHash<QString, SmsServiceWindow*>& registry() {
  static QHash<QString, SmsServiceWindow*> windows;
  return windows;
}
}  // namespace

SmsServiceWindow* window(const QString& target) { return registry().value(target, nullptr); }

void registerWindow(const QString& target, SmsServiceWindow* w) {
  if (w) registry().insert(target, w); else registry().remove(target);
}
}  // namespace smsservices
