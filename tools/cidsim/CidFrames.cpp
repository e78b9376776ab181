/*
 * Builds the bytes a simulated caller ID box sends, with a layout for each model number, and
 * answers the polls it receives. Typed text goes through parseCallRequest, which applies the
 * limits that callFrame relies on but does not check again. PollAnswerer gathers incoming bytes
 * into frames, replies with statusFrame and queues a text for each event until takeEvents collects
 * it.
 */
#include "tools/cidsim/CidFrames.h"

#include "frontdesk/devices/CallKeeperKey.h"

namespace cidsim {

namespace {

// For models 7, 8 and 9 (the default) this equals the padded width in callFrame. Padding never
// cuts, so a longer number would push the closing bytes out of place.
int maxDigits(int model) {
  switch (model) {
    case 4: return 32;
    case 5: return 15;
    case 7: return 15;
    case 8: return 18;
    default: return 11;
  }
}

}  // namespace

bool knownModel(int model) {
  return model == 4 || model == 5 || model == 7 || model == 8 || model == 9;
}

int baudRate(int model) { return model == 5 ? 1200 : 19200; }

// Returns an empty string when the number is acceptable, otherwise the message to show.
QString checkNumber(int model, const QByteArray& number) {
  for (char c : number)
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '-'))
      return QStringLiteral("only digits, '*', '#' and '-' go into a number (\"%1\" for a call without one)")
          .arg(QLatin1String(kWithheld));
  if (number.size() > maxDigits(model))
    return QStringLiteral("the model %1 box carries at most %2 characters of a number, this one has %3")
        .arg(model)
        .arg(maxDigits(model))
        .arg(number.size());
  return QString();
}

CallRequest parseCallRequest(int model, const QByteArray& text) {
  CallRequest r;
  const QByteArray t = text.trimmed();
  if (t.isEmpty()) {
    r.error = QStringLiteral("no number given (\"%1\" for a call without one)").arg(QLatin1String(kWithheld));
    return r;
  }
  // Returns with number and error both empty: a withheld call is a valid request, told from a bad
  // one by the empty error.
  if (t.toLower() == kWithheld) return r;
  r.error = checkNumber(model, t);
  if (r.error.isEmpty()) r.number = t;
  return r;
}

QByteArray callFrame(int model, int line, const QByteArray& number, const QDateTime& at) {
  switch (model) {
    case 4: {
      const unsigned char base[4] = {0x00, 0x40, 0x80, 0xC0};
      const unsigned char b = base[qBound(1, line, 4) - 1];
      QByteArray f(1, char(b + 0x10));
      for (char c : number) f.append(char(b + static_cast<unsigned char>(c)));
      f.append(char(b + 0x1F));
      return f;
    }
    case 5: {
      QByteArray payload;
      payload.append('\x02');
      payload.append(char(number.size()));
      payload.append(number);
      callkeeper::scramble(payload);
      QByteArray f("\x80\x81", 2);
      // The length is taken after scrambling and, like the two header bytes, is sent unscrambled.
      f.append(char(payload.size()));
      return f + payload;
    }
    case 7:
      return "SI" + QByteArray::number(qBound(1, line, 4)) +
             at.toString(QStringLiteral("MMddHHmm")).toLatin1() + number.leftJustified(15, ' ') + "E";
    case 8:
      return "\x02" + QByteArray::number(qBound(1, line, 4)) + "I" + number.leftJustified(18, ' ') +
             "\x03";
    case 9:
      return "\x07" + QByteArray::number(qBound(0, line, 999)).rightJustified(3, '0') + "   " +
             number.leftJustified(11, ' ') + "  " +
             at.toString(QStringLiteral("yyyy/MM/dd HH:mm")).toLatin1() + "\r\n";
    default:
      return QByteArray();
  }
}

QByteArray storedCallFrame(int line, const QByteArray& number, const QDateTime& at) {
  QByteArray f = callFrame(7, line, number, at);
  // Relies on the model 7 layout, where the second byte is the frame's kind.
  f[1] = 'M';
  return f;
}

QByteArray statusFrame(int model) {
  switch (model) {
    case 4: return QByteArrayLiteral("*V");
    case 5: return QByteArray("\x80\x81\x01\x20", 4);
    case 7: return QByteArrayLiteral("SBE");
    // The literal is split because "\x020P" would read the 0 as part of the hex escape.
    case 8: return "\x02" "0P" + QByteArray(18, ' ') + "\x03";
    default: return QByteArray();
  }
}

// The open frame is kept between calls, so a poll may arrive split over several reads.
QByteArray PollAnswerer::feed(const QByteArray& bytes) {
  QByteArray out;
  for (char c : bytes) {
    switch (model_) {
      case 4:
        if (c == '?') {
          events_ << QStringLiteral("status poll");
          out += statusFrame(4);
        }
        break;
      case 7:
        if (c == 'S') {
          // A new 'S' restarts the frame even when the last one was never closed.
          open_ = true;
          buffer_.clear();
        } else if (c == 'E' && open_) {
          open_ = false;
          if (buffer_ == "M") {
            events_ << QStringLiteral("status poll");
            out += statusFrame(7);
          } else if (buffer_ == "I") {
            events_ << QStringLiteral("ack");
          } else {
            events_ << QStringLiteral("unknown frame S%1E").arg(QString::fromLatin1(buffer_));
          }
        } else if (open_ && buffer_.size() < 64) {
          // Past 64 bytes the rest is dropped, but the frame stays open until its end byte.
          buffer_.append(c);
        }
        break;
      case 8:
        if (c == '\x02') {
          open_ = true;
          buffer_.clear();
        } else if (c == '\x03' && open_) {
          open_ = false;
          if (buffer_.size() >= 2 && buffer_.at(1) == 'P') {
            events_ << QStringLiteral("status poll");
            out += statusFrame(8);
          }
        } else if (open_ && buffer_.size() < 64) {
          buffer_.append(c);
        }
        break;
      default:
        break;  // models 5 and 9 are never polled
    }
  }
  return out;
}

QStringList PollAnswerer::takeEvents() {
  QStringList e;
  e.swap(events_);
  return e;
}

}  // namespace cidsim
