#include "editorfixture.h"
