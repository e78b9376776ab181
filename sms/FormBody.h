#pragma once
// Bodies of the SMS services' form posts.
//
//   FormBody f;
//   f.plain("sid", id);            // sent as it stands, unless it could change the form
//   f.encoded("sContent", text);   // always through EncodeFormValue
//   client.post(url, f.body(), "application/x-www-form-urlencoded");
//
// Pairs go in the order added, joined by "&"; a pair whose value is empty is left
// out; leading and trailing white space of the whole body is removed. Text becomes
// code page 949 bytes.

#include <QByteArray>
#include <QString>

// The services' URL encoding over the CP949 bytes of the text: letters, digits and
// ! $ ' ( ) * - . @ _ kept, a blank as "+", every other byte as "%" and two lower-case
// hexadecimal digits.
QByteArray EncodeFormValue(const QString& text);

// True when the bytes can stand in a form unencoded and read back the same: no "&",
// "=", "%", "+", no blank or control byte and nothing outside ASCII.
bool IsFormSafe(const QByteArray& bytes);

// A value as the services take their unencoded values: its CP949 bytes as they stand,
// or EncodeFormValue when a byte could change the form (IsFormSafe).
QByteArray PlainFormValue(const QString& text);

class FormBody {
 public:
  // The value's CP949 bytes unencoded, as the services expect of most keys; a value
  // holding any byte that could change the form (IsFormSafe) is encoded instead.
  FormBody& plain(const char* key, const QString& value);
  // The value through EncodeFormValue.
  FormBody& encoded(const char* key, const QString& value);
  QByteArray body() const { return body_.trimmed(); }

 private:
  void add(const char* key, const QByteArray& value);
  QByteArray body_;
};
