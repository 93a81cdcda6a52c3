/*
 * Overwrites the three global launch states with default-constructed ones.
 */
#include "editor/launch/launch_reset.h"

#include "editor/launch/program_runner.h"
#include "editor/launch/swap_launcher.h"
#include "editor/launch/sysop_programs.h"

void resetLaunchState() {
  // Both launcher pointers become null until initDirectLauncher and initSwapLauncher set them
  // again.
  programRunner = ProgramRunnerState{};
  swapLauncher = SwapLauncherState{};
  sysopPrograms = SysopPrograms{};
}
