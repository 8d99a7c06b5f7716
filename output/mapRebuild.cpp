#include "output/mapRebuild.h"
