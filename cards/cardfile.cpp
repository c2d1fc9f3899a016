#include "cards/cardfile.h"
