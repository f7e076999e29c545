// The window framework's part of the services: message boxes shown through the
// dialog service and the hourglass of long operations, and the report views'
// factories in ZxAPI when it is set (start-up sets it first). Called once at
// start-up and by test fixtures.
#pragma once

void registerUiServices();
