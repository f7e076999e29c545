// The application shell engine's part of the services: what the window framework
// asks of the shell (the user's registry file and own settings). Called once at
// start-up and by test fixtures; the shell's windows fill their own part in
// registerAppWindowServices().
#pragma once

void registerAppServices();
