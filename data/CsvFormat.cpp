#include "CsvFormat.h"
