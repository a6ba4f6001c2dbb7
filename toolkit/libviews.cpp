// The view model of the interface toolkit.
#include "platform/libapp.h"
