#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, shutdown, Ctrl+C) close the given window
// through the event loop, so the program ends the way its close box ends it.

class QWidget;

// Catches the signals from the start on: one that arrives while the windows are still
// being created is kept and acted on once closeOnTerminationSignals() is called.
void catchTerminationSignals();
void closeOnTerminationSignals(QWidget* window);
