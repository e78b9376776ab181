/*
 * Builds form bodies from text by way of CP949 bytes. plain and encoded differ only in how they
 * turn the value into bytes; both then go through add, which joins the pairs.
 */
#include "sms/FormBody.h"

#include "core/lib/Cp949.h"

QByteArray EncodeFormValue(const QString& text) {
  static const char hex[] = "0123456789abcdef";
  const QByteArray bytes = cp949::encode(text);
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    // Unsigned, because bytes from 0x80 up could be negative as char and index outside hex. "가" is
    // B0 A1 and becomes "%b0%a1".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '$' ||
        c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '@' || c == '_') {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool IsFormSafe(const QByteArray& bytes) {
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f || c == '&' || c == '=' || c == '%' || c == '+') return false;
  }
  return true;
}

QByteArray PlainFormValue(const QString& text) {
  const QByteArray bytes = cp949::encode(text);
  // One unsafe byte encodes the whole value: "a&b" goes as "a%26b".
  return IsFormSafe(bytes) ? bytes : EncodeFormValue(text);
}

FormBody& FormBody::plain(const char* key, const QString& value) {
  add(key, PlainFormValue(value));
  return *this;
}

FormBody& FormBody::encoded(const char* key, const QString& value) {
  add(key, EncodeFormValue(value));
  return *this;
}

void FormBody::add(const char* key, const QByteArray& value) {
  // The key goes too, not just its value.
  if (value.isEmpty()) return;
  if (!body_.isEmpty()) body_ += '&';
  body_ += key;
  body_ += '=';
  body_ += value;
}
