#pragma once
// How the program ends: its main bar closes (close box, 종료), or SIGTERM, SIGINT or
// SIGHUP (log-out, shutdown, Ctrl+C) close it through the event loop, as its close
// box does. Then endProgram() winds down whatever runs (core/lib/ProgramEnd.h: sends
// stop where they are, waits for records give up, long tasks stop) and ends every
// event loop, modal questions and waits included, so that no window can keep the
// program running.
//
// From the first signal, or from endProgram(), the program has kEndSeconds to end;
// one still running then (work that never returns to an event loop) is ended at once,
// with a line on the standard error.

class QWidget;

inline constexpr int kEndSeconds = 5;

// Catches the signals from the start on: one that arrives while the windows are still
// being created is kept and acted on once closeOnTerminationSignals() is called.
void catchTerminationSignals();
void closeOnTerminationSignals(QWidget* window);

// The main bar has closed: the program ends.
void endProgram();
