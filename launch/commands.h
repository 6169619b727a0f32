// What the dialog's buttons do.
#pragma once

#include "platform/wide_string.h"

// The click handlers of Play and the two shell buttons: they need nothing
// from the dialog, so the dialog calls them directly.
void OnPlayGame();
void OnKillExplorer();
void OnStartExplorer();

// Writes the port into the netplay tool's file, then starts the tool as host.
// A file error (CFileException) ends the command before anything is started.
void HostGame(const CString& tool, const CString& port);

// Writes the port, when there is one, then starts the tool joining 'host'.
void JoinGame(const CString& tool, const CString& host, const CString& port);
