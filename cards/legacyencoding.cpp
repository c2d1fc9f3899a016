#include "cards/legacyencoding.h"
