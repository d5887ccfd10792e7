#include "dSystemDB.h"
