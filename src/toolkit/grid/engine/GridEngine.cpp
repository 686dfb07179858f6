#include "GridEngine.h"
