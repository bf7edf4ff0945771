#include "host/report/CKROFontOptions.h"
