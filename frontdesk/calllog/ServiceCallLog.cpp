#include "frontdesk/calllog/ServiceCallLog.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Cp949.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"

quint32 FindCallSerial(DataSet& callLog, const QString& serial) {
  const QString wanted = serial.trimmed();
  if (wanted.isEmpty()) return 0;
  xbase::Cursor& c = callLog.cursor();
  c.setOrder("CIDSNUM");
  // The key padded to the tag's width, so that a longer serial beginning with this
  // one is not taken for it.
  QByteArray bytes = cp949::encode(wanted);
  const int width = c.keyWidth();
  bytes.truncate(cp949::boundaryAtOrBefore(bytes, width));
  std::string key(bytes.constData(), std::size_t(bytes.size()));
  key.resize(std::size_t(width), ' ');
  if (!c.seek(key, false)) return 0;
  return callLog.trimmed("CIDSNUM") == cp949::decode(bytes).trimmed() ? c.recno() : 0;
}

QString CallerAddress(const TCallerData& caller) {
  return TrimText(caller.Address1) + QStringLiteral(" ") + TrimText(caller.Address2);
}

quint32 AppendServiceRecord(DataSet& callLog, const ServiceRecord& r) {
  xbase::Cursor& c = callLog.cursor();
  try {
    c.setOrder("CIDDATE");
  } catch (...) {
    DropChangesAndUnlock(c);
    throw;
  }
  // Written whole at once: the other desks never list it blank, and nothing is left
  // behind when it cannot be written.
  return WriteNewRecord(c, [&] {
    callLog.setText("CIDDATE", r.dateTime.left(10));
    callLog.setText("CIDTIME", r.dateTime.mid(11, 5));
    callLog.setText("CIDTELE", r.telephone.isEmpty() ? FormatPhoneNumber(r.number) : r.telephone);
    callLog.setText("CIDSERI", r.caller.CustomerNo);
    callLog.setText("CIDNAME", r.caller.CustomerName);
    callLog.setText("CIDADDR", CallerAddress(r.caller));
    callLog.setText("CIDMODE", r.caller.Mode);
    callLog.setText("CIDLINE", r.line);
    callLog.setText("CIDDATA", r.number);
    callLog.setText("CIDMEMO", r.memo);
    callLog.setText("CIDBUFF", r.lateFlag);
    callLog.setText("CIDSTAT", r.state);
    callLog.setText("CIDSNUM", r.serial);
  });
}
