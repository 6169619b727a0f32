#include "launch/commands.h"

#include "launch/fixed_names.h"
#include "launch/program_starter.h"

void PlayGame()
{
    StartProgram(kGameProgram, kGameProgram);
}
