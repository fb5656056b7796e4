/*
 * Holds the one folder string that successive report windows share.
 */
#include "app/report/ScanFolder.h"

std::u16string ScanFolder;
