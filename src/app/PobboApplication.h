#pragma once

// Starts the Qt application, reads the settings and the device profile, and runs the main loop.
int runPobbo(int argc, char* argv[]);
