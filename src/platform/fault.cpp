#include "platform/fault.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/process_sweep.h"

// The first byte of the program's image, placed by the linker: the load address.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier): the linker's name

FaultState fault;

namespace {

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
volatile sig_atomic_t faultEntered = 0;
alignas(16) char faultStack[64 * 1024];

std::uint32_t relativeLocation(std::uintptr_t address) {
  auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(address >= base ? address - base : address);
}

std::uintptr_t interruptedAddress(const siginfo_t* info, void* context) {
  auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  if (uc) return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (uc) return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
#endif
  return info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
}

void onFaultSignal(int sig, siginfo_t* info, void* context) {
  faultExit(static_cast<std::uint16_t>(200 + sig), interruptedAddress(info, context));
}

struct TerminationHold {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t signal = 0;
  void (*volatile cleanup)() = nullptr;
} hold;

// A BBS (or the sysop) ending the door with a signal is no fault: nothing is logged, but
// the sysop's terminal and the caller's line are put back before the signal ends us.
void onTerminationSignal(int sig) {
  // Swapped out, the editor must come back before it can end: the wait for the running
  // program notices the held signal and ends the program as on a hang-up.
  if (hold.active && !hold.signal) {
    hold.signal = sig;
    return;
  }
  endRunningPrograms();  // a shell or a transfer must not outlive the door
  if (hold.active && hold.cleanup) hold.cleanup();
  endByTerminationSignal(sig);
}

void onUncaughtException() {
  faultExit(200 + SIGABRT, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

}  // namespace

int formatDecimal(std::uint32_t value, char* out) {
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

void faultExit(std::uint16_t errorNumber, std::uintptr_t address) {
  // A fault inside the fault path ends at once rather than looping.
  if (faultEntered) _exit(1);
  faultEntered = 1;
  fault.active = true;
  fault.errorNumber = errorNumber;
  fault.location = relativeLocation(address);
  consoleRestoreTerminal();
  lineRestoreDevice();  // the BBS gets its line back as it gave it
  runExitHandlers(ExitKind::Fault);
  _exit(1);
}

void holdTerminationSignals(void (*cleanup)()) {
  hold.signal = 0;
  hold.cleanup = cleanup;
  hold.active = 1;
}

int endTerminationHold() {
  hold.active = 0;
  hold.cleanup = nullptr;
  const int sig = hold.signal;
  hold.signal = 0;
  return sig;
}

bool terminationSignalHeld() { return hold.active && hold.signal; }

void endByTerminationSignal(int sig) {
  consoleRestoreTerminal();
  lineRestoreDevice();
  // Without the default action back, raising it would only run this handler again: end
  // with the code a shell shows for the signal instead.
  if (signal(sig, SIG_DFL) == SIG_ERR) _exit(128 + sig);
  // Inside its handler the signal is blocked: let it through, so it ends us as itself.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // Should raising it fail, the code a shell shows for the signal ends us all the same.
  (void)raise(sig);
  _exit(128 + sig);
}

void runtimeError(std::uint16_t code) {
  faultExit(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

void installFaultHandlers() {
  stack_t ss{};
  ss.ss_sp = faultStack;
  ss.ss_size = sizeof faultStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_sigaction = onFaultSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : FAULT_SIGNALS) sigaddset(&sa.sa_mask, s);
  // sigaction and signal fail only for a number that is no signal or one that cannot be
  // caught (SIGKILL, SIGSTOP); every one here can be, so nothing is left to check.
  for (int s : FAULT_SIGNALS) sigaction(s, &sa, nullptr);
  (void)signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) then makes the write fail with EFBIG, a disk error the
  // save reports, instead of ending the program in the middle of it.
  (void)signal(SIGXFSZ, SIG_IGN);
  for (int s : {SIGTERM, SIGINT, SIGQUIT}) (void)signal(s, onTerminationSignal);
  std::set_terminate(onUncaughtException);
}
