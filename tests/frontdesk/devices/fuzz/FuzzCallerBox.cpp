// libFuzzer target: any bytes from a caller-ID box of each model, cut into receive
// events where the input says, on every port; and a number taken from the input sent
// through the simulator's call frame of each model, which must be read back as sent.
// Built only by ./dev fuzz.

#include "core/lib/Clock.h"
#include "frontdesk/devices/CallerIdParser.h"
#include "tests/frontdesk/devices/FakeCallerHost.h"
#include "tools/cidsim/CidFrames.h"

#include <cstdint>
#include <memory>

namespace {

const QDateTime kAt(QDate(2026, 7, 14), QTime(9, 41, 30));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool clockSet = [] {
    appclock::install(std::make_unique<FixedClock>(kAt));
    return true;
  }();
  (void)clockSet;
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const int cut = 1 + data[0] % 37;  // bytes per receive event
  for (int model : {4, 5, 7, 8, 9}) {
    FakeCallerHost host;
    QByteArray sent;
    auto parser = makeCallerIdParser(QString::number(model), host, [&](const QByteArray& b) { sent += b; });
    if (!parser) __builtin_trap();
    for (qsizetype at = 0; at < bytes.size(); at += cut) parser->feed(1 + int(at / cut) % 6, bytes.mid(at, cut));
    // Whatever the bytes, a call is recorded only from a frame of the model's form: a
    // line the model has and a number of a number's characters.
    for (const RecordedCall& c : host.calls) {
      if (c.port < 1 || c.port > CallerIdParser::kPorts) __builtin_trap();
      if (model != 9 && (c.line < 1 || c.line > 4)) __builtin_trap();
      const QString n = c.number.trimmed();
      for (QChar ch : n)
        if (!(ch.isDigit() && ch.unicode() < 0x80) && ch != u'*' && ch != u'#' && ch != u'-' && n != QLatin1String("?"))
          __builtin_trap();
    }

    // The round trip: the input's first line as a number.
    const QByteArray number = bytes.left(bytes.indexOf('\n') < 0 ? 20 : bytes.indexOf('\n'));
    if (!cidsim::checkNumber(model, number).isEmpty()) continue;
    const int line = 1 + data[0] % 4;
    FakeCallerHost back;
    auto reader = makeCallerIdParser(QString::number(model), back, {});
    reader->feed(2, cidsim::callFrame(model, line, number, kAt));
    if (back.calls.size() != 1 || back.calls[0].number.trimmed() != QString::fromLatin1(number) || back.calls[0].port != 2)
      __builtin_trap();
  }
  return 0;
}
