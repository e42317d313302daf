#include "app/table_texts.h"
