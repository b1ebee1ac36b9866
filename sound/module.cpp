/*
 * Holds the one song that loader, driver and player share.
 */
#include "sound/module.h"

constinit ModuleState Module;
