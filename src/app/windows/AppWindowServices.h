// The shell windows' part of the services: the windows the shell engine opens
// (error window, login, firm chooser, year list) and the end of the session.
// Called once at start-up and by test fixtures, after registerAppServices().
#pragma once

void registerAppWindowServices();
