// The window framework's part of the services: message boxes shown through the
// dialog service. Called once at start-up and by test fixtures.
#pragma once

void registerUiServices();
