#pragma once

#include <optional>
#include <string>
#include <vector>

// Starts a program detached, in the launcher's working directory and
// environment. Either argument may be null. The launcher never waits for the
// program and a failed start is silent.
void StartProgram(const char* commandLine, const char* applicationName);

// The same start in two steps, for a caller that changes the thread's state
// around it: making it copies what the start needs and may throw; Start
// needs no memory and never throws.
class CProgramStart
{
public:
    CProgramStart(const char* commandLine, const char* applicationName);
    void Start() noexcept;

private:
    // CreateProcessA may write into the command line: this is a copy of its
    // own, ending in a NUL; empty when there is none.
    std::vector<char> m_commandLine;
    std::optional<std::string> m_applicationName;
};
