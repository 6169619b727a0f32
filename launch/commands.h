// What the dialog's buttons do.
#pragma once

#include "platform/wide_string.h"

void PlayGame();
void KillExplorer();
void StartExplorer();
