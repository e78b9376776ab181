// LG U+ event texts: fields, and which ring events announce an incoming call.
#include <gtest/gtest.h>

#include "frontdesk/devices/RingEvent.h"

namespace {

using Kind = RingEvent::Kind;

// Feeds literal event texts to ParseRingEvent and SplitEventText and checks what comes back. Each
// table row pairs a text with the kind it must get and, for Incoming, the caller number. The rows
// fix the order of the decisions: without an ISDIAL of exactly 0 the event is NotIncoming,
// whatever its CALLERID, and after that a missing, conflicting or unusable field makes it
// Malformed. A second test looks at the splitting alone.
struct Case {
  QString text;
  Kind kind;
  QString number;  // for Incoming
};

}  // namespace

TEST(RingEvent, TableOfEventTexts) {
  // Puts the 22 fields F0 to F21 in front, so that ISDIAL and CALLERID come as fields 23 and 24
  // and must still be found.
  QString many;
  for (int i = 0; i < 22; ++i) many += QStringLiteral("F%1:x|").arg(i);
  // A key given twice is accepted when both values agree and Malformed when they differ. An empty
  // CALLERID is still Incoming, with an empty number, while an absent one is Malformed.
  const Case cases[] = {
      {QStringLiteral("ISDIAL:0|CALLERID:0212345678"), Kind::Incoming, QStringLiteral("0212345678")},
      {QStringLiteral("CALLERID:0212345678|ISDIAL:0|CHANNEL:SIP/7"), Kind::Incoming, QStringLiteral("0212345678")},
      {QStringLiteral("ISDIAL:1|CALLERID:0212345678"), Kind::NotIncoming, {}},      // outgoing call
      {QStringLiteral("CALLERID:0212345678"), Kind::NotIncoming, {}},               // no ISDIAL
      {QStringLiteral("ISDIAL:|CALLERID:0212345678"), Kind::NotIncoming, {}},       // empty ISDIAL
      {QStringLiteral("ISDIAL:01|CALLERID:0212345678"), Kind::NotIncoming, {}},     // not exactly 0
      {QString(), Kind::NotIncoming, {}},
      {QStringLiteral("||| "), Kind::NotIncoming, {}},
      {QStringLiteral("ISDIAL:0"), Kind::Malformed, {}},                            // no CALLERID
      {QStringLiteral("ISDIAL:0|CALLER1ID:0101234567"), Kind::Malformed, {}},       // other key
      {QStringLiteral("ISDIAL:0|RECALLERID:0101234567"), Kind::Malformed, {}},
      {QStringLiteral("ISDIAL:0|CALLERID"), Kind::Malformed, {}},                   // no colon: no field
      {QStringLiteral("ISDIAL:0|CALLERID:"), Kind::Incoming, {}},                   // number withheld
      {QStringLiteral("|ISDIAL: 0 ||CALLERID: 0101234567 |"), Kind::Incoming, QStringLiteral("0101234567")},
      {QStringLiteral("ISDIAL:0|CALLERID:0101234567|UNKNOWN:zz|junk|:x"), Kind::Incoming, QStringLiteral("0101234567")},
      {QStringLiteral("isdial:0|callerid:0101234567"), Kind::Incoming, QStringLiteral("0101234567")},
      {QStringLiteral("ISDIAL:0|CALLERID:발신자표시제한"), Kind::Incoming, QStringLiteral("발신자표시제한")},
      {QStringLiteral("ISDIAL:0|CALLERID:010\u0001234"), Kind::Malformed, {}},      // control character
      {QStringLiteral("ISDIAL:0|CALLERID:010\uFFFD34"), Kind::Malformed, {}},       // failed decoding
      {QStringLiteral("ISDIAL:0|CALLERID:010\U0001F600"), Kind::Malformed, {}},     // no CP949 form
      {QStringLiteral("ISDIAL:0|ISDIAL:1|CALLERID:0101234567"), Kind::Malformed, {}},
      {QStringLiteral("ISDIAL:0|CALLERID:0101|CALLERID:0102"), Kind::Malformed, {}},
      {QStringLiteral("ISDIAL:0|ISDIAL:0|CALLERID:0101234567"), Kind::Incoming, QStringLiteral("0101234567")},
      {many + QStringLiteral("ISDIAL:0|CALLERID:0319998888"), Kind::Incoming, QStringLiteral("0319998888")},
  };
  for (const Case& c : cases) {
    const RingEvent ev = ParseRingEvent(c.text);
    EXPECT_EQ(ev.kind, c.kind) << c.text.toStdString();
    if (c.kind == Kind::Incoming) EXPECT_EQ(ev.callerId, c.number) << c.text.toStdString();
    // The problem text is filled for Malformed and for no other kind; an outgoing call, for
    // example, leaves it empty.
    EXPECT_EQ(ev.problem.isEmpty(), c.kind != Kind::Malformed) << c.text.toStdString();
  }
}

TEST(RingEvent, FieldValueIsEverythingAfterTheFirstColon) {
  // Six pieces give four fields: "nothing" has no colon and the piece after it is empty, so both
  // drop out, while "DOMAIN:" stays with an empty value.
  const QList<EventField> f = SplitEventText(QStringLiteral("STATUS:1| EXTEN :101|MSG:a:b|nothing||DOMAIN:"));
  ASSERT_EQ(f.size(), 4);
  EXPECT_EQ(f[0].key, "STATUS");
  EXPECT_EQ(f[0].value, "1");
  EXPECT_EQ(f[1].key, "EXTEN");
  EXPECT_EQ(f[2].value, "a:b");
  EXPECT_EQ(f[3].key, "DOMAIN");
  EXPECT_TRUE(f[3].value.isEmpty());
}
