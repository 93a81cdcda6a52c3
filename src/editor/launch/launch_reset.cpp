/*
 * Overwrites both globals with default-constructed values, so launchers must be initialised again
 * afterwards.
 */
#include "editor/launch/launch_reset.h"

#include "editor/launch/program_runner.h"
#include "editor/launch/swap_launcher.h"

void resetLaunchState() {
  programRunner = ProgramRunnerState{};
  swapLauncher = SwapLauncherState{};
}
