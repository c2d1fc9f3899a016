#include "search/wildcard.h"
