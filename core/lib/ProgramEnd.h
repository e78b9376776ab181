#pragma once
// The program is ending: its main bar was closed (close box, 종료) or a termination
// signal came. From then on work under way winds down the way it would if the user
// stopped it, so that the event loops can end within moments:
// - outside-service transfers stop (one that went out counts as sent without an
//   answer, one not yet sent as not sent) and no new one goes out;
// - a wait for a record held elsewhere gives up as if its time had run out;
// - a long task's progress window counts as cancelled.
// Nothing is undone: what was written stays written.

namespace programend {

// Marks the program as ending (once; later calls change nothing).
void begin();
bool ending();

// Tests only: the program runs on.
void resetForTests();

}  // namespace programend
