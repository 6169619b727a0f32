// What the dialog's buttons do.
#pragma once

#include "platform/wide_string.h"

void PlayGame();
void KillExplorer();
void StartExplorer();

// Writes the port into the netplay tool's file, then starts the tool as host.
// A file error (CFileException) ends the command before anything is started.
void HostGame(const CString& tool, const CString& port);

// Writes the port, when there is one, then starts the tool joining 'host'.
void JoinGame(const CString& tool, const CString& host, const CString& port);
