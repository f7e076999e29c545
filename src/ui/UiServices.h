// The window framework's part of the services: message boxes shown through the
// dialog service and the hourglass of long operations. Called once at start-up
// and by test fixtures.
#pragma once

void registerUiServices();
