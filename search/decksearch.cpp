#include "search/decksearch.h"
