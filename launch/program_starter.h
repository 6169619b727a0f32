#pragma once

// Starts a program detached, in the launcher's working directory and
// environment. Either argument may be null. The launcher never waits for the
// program and a failed start is silent.
void StartProgram(const char* commandLine, const char* applicationName);
