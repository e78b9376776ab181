#pragma once
// Requests that may reach an outside service (a cash-receipt approval, cancel or
// network cancel, a text message, a group send, an electronic tax invoice and its
// cancel) are marked before they go and settled when their answer comes. A mark found
// while no workstation holds it was left by a request whose answer never came (the
// program ended, the service fell silent): that request may have reached the service,
// and it is never made again without the user's word. This is the one rule for all of
// them:
//   - UnansweredQuestion: the question put to the user before such a request goes again;
//   - RequestMarks: the marks of requests that have no record of their own (texts,
//     group lists, tax documents sent in a run), kept as files in the data folder's
//     LOG\SENDMARK folder, one per request key. The workstation that sends holds its
//     mark with a lock (the others are told who sends it); the file holds what was sent,
//     by whom and when. A settled mark's file is removed (an empty file is no mark
//     either).
// Requests with a record of their own (cash receipts) keep the mark in the record and
// its record lock; they ask with the same question.

#include <QString>

#include <functional>

namespace requestmark {

// "YYYY.MM.DD hh:mm:ss" of a stamp "YYYYMMDDhhmmss" (any other text as it is).
QString StampText(const QString& stamp);
// Now as "YYYYMMDDhhmmss", from the program's clock.
QString StampNow();
// The workstation as the others are told it: the computer's name and the program
// folder (two programs of one computer differ by it).
QString WorkstationName();

// The question before a request goes again whose earlier one got no answer: subject
// (what was sent: "영수증번호 1000-00001"), request ("승인요청"), when (StampText),
// outcome ("승인되었는지") and what [예] does.
QString UnansweredQuestion(const QString& subject, const QString& request, const QString& when,
                           const QString& outcome, const QString& yes);

// What a mark file says.
struct RequestMark {
  QString what;     // the request, as the user is told it
  QString holder;   // WorkstationName() of the sender
  QString stamp;    // when it went, "YYYYMMDDhhmmss"
  bool silent = false;  // the service gave no usable answer (else the program ended)
};

class RequestMarks {
 public:
  explicit RequestMarks(QString dataFolder);
  ~RequestMarks();  // a mark still held is left (as without an answer)
  RequestMarks(const RequestMarks&) = delete;
  RequestMarks& operator=(const RequestMarks&) = delete;

  enum class Take {
    Taken,          // marked (written and synced) and held: the request may go
    HeldElsewhere,  // another workstation holds it now (found tells who)
    Unanswered,     // an earlier request of the key got no answer (found tells it)
    Failed          // the mark could not be written (error tells why): nothing may go
  };
  // Marks the request of key as going. again: the user has said an unanswered one may
  // go again. One mark is held at a time; taking another leaves the one held.
  Take take(const QString& key, const QString& what, bool again, RequestMark* found, QString* error);
  // The answer came (either way): the mark goes.
  void settle();
  // No usable answer came: the mark stays, so that the next try asks first.
  void leave();

  // take() with the user: an unanswered mark is put to ask(question), a mark held
  // elsewhere and a failure to tell(text). True: the mark is held, the request may go.
  // request/outcome/yes as for UnansweredQuestion, subject the what of the mark.
  // confirmed: the user has already said that what may have gone goes again (the
  // question is not put twice).
  bool gate(const QString& key, const QString& what, const QString& request, const QString& outcome,
            const QString& yes, const std::function<bool(const QString&)>& ask,
            const std::function<void(const QString&)>& tell, bool confirmed = false);

  // The file of a key (tests).
  QString fileOf(const QString& key) const;

 private:
  void release();
  QString folder_;
  QString file_;  // of the mark taken last
  int fd_ = -1;
};

// The text told when another workstation holds the mark.
QString HeldElsewhereText(const RequestMark& mark);

}  // namespace requestmark
