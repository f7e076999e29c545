#pragma once

// Fills the services:: slots of every subsystem, lowest first: what the program
// does once at start-up before RunProgram, and what a test does that wants the
// whole program's services.
void registerAllServices();
