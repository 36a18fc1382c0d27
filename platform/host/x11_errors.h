// x11_errors.h -- keep stray X protocol errors from ending the program
#pragma once

namespace w32::host {

// Xlib's default error handler ends the process on any protocol error. A
// window manager that tears down its frame while SDL still asks about the
// window (seen on shutdown from full screen) makes such errors harmless but
// fatal; this replaces the handler with one that reports them on stderr.
void SurviveStrayXErrors();

} // namespace w32::host
