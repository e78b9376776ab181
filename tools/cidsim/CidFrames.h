#pragma once
// The bytes a caller-ID box of each model sends: call frames, status replies, and
// the answers to the polls the program sends.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace cidsim {

// Models the simulator speaks: 4, 5, 7, 8, 9.
bool knownModel(int model);
// Serial speed of the model (1200 for model 5, else 19200).
int baudRate(int model);

// Empty when the number can go into a call frame of the model, else why not.
QString checkNumber(int model, const QByteArray& number);

// What one call asked of the simulator (a --call value, a line of standard input,
// ./dev call) amounts to: a number, or kWithheld for a call that comes without one
// (the program shows it as "발신자표시제한").
inline constexpr const char* kWithheld = "withheld";
struct CallRequest {
  QByteArray number;  // empty for a withheld call
  QString error;      // why the call cannot be sent; empty when it can
};
// The text trimmed; empty text, a number the model's frame cannot carry and a text
// that is neither a number nor kWithheld give an error.
CallRequest parseCallRequest(int model, const QByteArray& text);
// The frame of a live call on the line, stamped at (model 7).
QByteArray callFrame(int model, int line, const QByteArray& number, const QDateTime& at);
// The frame of a call from the box's memory (model 7 "M"), delivered late.
QByteArray storedCallFrame(int line, const QByteArray& number, const QDateTime& at);
// The status reply of the model (the answer to its poll; model 5 sends it unasked).
QByteArray statusFrame(int model);

// Reads what the program sends to the box and gives the answers to its polls.
class PollAnswerer {
 public:
  explicit PollAnswerer(int model) : model_(model) {}
  // The bytes to send back for what arrived; what was seen is added to events().
  QByteArray feed(const QByteArray& bytes);
  QStringList takeEvents();

 private:
  int model_;
  bool open_ = false;
  QByteArray buffer_;
  QStringList events_;
};

}  // namespace cidsim
