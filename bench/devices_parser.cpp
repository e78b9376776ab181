// Model-7 caller-ID frames read by the parser into a host that only counts the
// calls: 1,000,000 calls arriving in receive events of 32 bytes, as a serial port
// delivers them, each frame acknowledged. The reference is a plain pass over the
// same events that finds the frame ends. Then calls through the parser and the
// call recording (RecordCall's table work) into a call log of 1,000,000 calls.
//
// The case timed is the running program taking calls all day: a million calls through
// one parser and one recorder, per call, the first ones included; the start-up of the
// port and the table is not a call's cost.
//
//   bench_devices [--small]   (--small: a call log of 100,000 calls)

#include <QByteArray>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchTiming.h"
#include "bench/CallLogFixture.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/settings/CallerSettings.h"
#include "frontdesk/devices/CallstarParser.h"

#include <QTemporaryDir>
#include <cstring>

namespace {

// RecordCall's table work, as the caller-ID log window does it.
class RecordingHost : public CallerDeviceHost {
 public:
  RecordingHost(DataSet& table) : table_(table) {}
  void RecordCall(int port, int line, const QString& lineText, const QString& dateTime, const QString& number,
                  const QString& late, const QString& serial) override {
    CallInput call{port, line, lineText, dateTime, number, late, serial};
    const CallRecordResult r = RecordCallInTable(&table_, settings_, call, {});
    if (r.outcome == CallRecordResult::Outcome::Recorded) ++recorded;
  }
  void clearDeviceLog() override {}
  void addDeviceLogLines(const QStringList&) override {}
  void showDeviceLogTab() override {}
  long recorded = 0;

 private:
  DataSet& table_;
  CallerSettings settings_;
};

class CountingHost : public CallerDeviceHost {
 public:
  void RecordCall(int, int, const QString&, const QString&, const QString& number, const QString&,
                  const QString&) override {
    ++calls;
    chars += number.size();
  }
  void clearDeviceLog() override {}
  void addDeviceLogLines(const QStringList&) override {}
  void showDeviceLogTab() override {}
  long calls = 0;
  long chars = 0;
};

using Steady = std::chrono::steady_clock;
double seconds(Steady::time_point a, Steady::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const long count = 1000000;
  QByteArray stream;
  stream.reserve(count * 27);
  for (long i = 0; i < count; ++i) {
    stream += "SI";
    stream += char('1' + i % 4);
    stream += "010510";
    stream += QByteArray::number(100 + i % 60).right(2);
    stream += QByteArray::number(1000000000LL + i).leftJustified(15, ' ');
    stream += 'E';
  }
  std::vector<QByteArray> events;
  for (qsizetype at = 0; at < stream.size(); at += 32) events.push_back(stream.mid(at, 32));

  // Reference: look at every byte of every event for the frame end.
  auto t0 = Steady::now();
  long ends = 0;
  for (const QByteArray& e : events)
    for (char c : e) ends += c == 'E';
  auto t1 = Steady::now();
  const double scan = seconds(t0, t1);

  CountingHost host;
  long acks = 0;
  CallstarParser parser(host, [&](const QByteArray& b) { acks += b.size(); });
  t0 = Steady::now();
  for (const QByteArray& e : events) parser.feed(1, e);
  t1 = Steady::now();
  const double parse = seconds(t0, t1);

  if (host.calls != count || ends != count || acks != 3 * count) {
    std::printf("wrong result: %ld calls, %ld frame ends, %ld ack bytes\n", host.calls, ends, acks);
    return 1;
  }
  std::printf("model-7 parser: %ld calls in %.3f s = %.0f calls/s (%zu events of 32 bytes)\n", count, parse,
              count / parse, events.size());
  // The byte scan only finds the frame ends; the parser also reads each frame's
  // fields, checks it, acknowledges it and hands the call over. Aim: under 10 us a
  // call (a busy office's boxes bring a call every few seconds on each line).
  bench::limit("model-7 parser, per call", parse * 1e6 / double(count), "byte scan per call",
               scan * 1e6 / double(count), 10, "us");

  // Through the parser and the call recording into a call log of many calls.
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int logSize = small ? 100000 : 1000000;
  const long recordCalls = 5000;
  QTemporaryDir dir;
  fillCallLog(dir.path(), logSize);
  DataSet log;
  OpenCallLogTable(dir.path(), log, false);
  RecordingHost recorder(log);
  CallstarParser recordingParser(recorder, [](const QByteArray&) {});
  t0 = Steady::now();
  for (const QByteArray& e : events) {
    recordingParser.feed(1, e);
    if (recorder.recorded >= recordCalls) break;
  }
  t1 = Steady::now();
  const double recording = seconds(t0, t1);
  if (recorder.recorded < recordCalls) {
    std::printf("wrong result: %ld calls recorded\n", recorder.recorded);
    return 1;
  }
  std::printf("parser + call recording into a log of %d calls: %ld calls in %.3f s = %.0f calls/s\n", logSize,
              recorder.recorded, recording, recorder.recorded / recording);
  // Each call recorded is appended to the log with its tags and looked up: aim under
  // 1 ms a call.
  bench::limit("parser and call recording, per call", recording * 1e6 / double(recorder.recorded),
               "parser alone per call", parse * 1e6 / double(count), 1000, "us");
  return 0;
}
