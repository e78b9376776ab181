#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, shutdown, Ctrl+C) close the given window
// through the event loop, so the program ends the way its close box ends it.

class QWidget;

void closeOnTerminationSignals(QWidget* window);
