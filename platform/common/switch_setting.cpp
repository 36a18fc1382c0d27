// switch_setting.cpp -- a setting of the layer that is 0 or 1
#include "common/switch_setting.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

bool w32::SwitchSetting(const char* name)
{
    const char* v = getenv(name);
    if (!v || !*v) return true;
    if (strcmp(v, "0") == 0) return false;
    if (strcmp(v, "1") == 0) return true;
    fprintf(stderr, "w32: %s must be 0 or 1, not '%s'\n", name, v);
    exit(2);
}
