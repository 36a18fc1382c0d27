// x11_errors.cpp -- keep stray X protocol errors from ending the program
#include "host/x11_errors.h"

#include <X11/Xlib.h>
#include <stdio.h>

namespace w32::host {
namespace {

int ReportXError(Display*, XErrorEvent* error)
{
    fprintf(stderr, "w32: X error %d (request %d.%d) ignored\n", error->error_code, error->request_code,
            error->minor_code);
    return 0;
}

} // namespace

void SurviveStrayXErrors()
{
    XSetErrorHandler(ReportXError);
}

} // namespace w32::host
