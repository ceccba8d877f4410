// Signal handlers. Only async-signal-safe calls run inside them: the
// session's restore (write, tcgetpgrp, tcsetattr, tcflush), sigaction,
// sigprocmask, raise, clock_gettime and lock-free atomics.
// Each handler that ends the process first restores the terminal and then
// hands the signal to the action that was in place before, so the exit
// status is the conventional one for the signal and a sanitizer's or a
// debugger's own handler still sees it. Signals that were ignored when the
// process started stay ignored.
#include "platform/posix/terminal_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "platform/posix/stopped_time.h"

// Sanitizer builds end the process on a finding without any signal; their
// runtime offers a last call before it does.
#if defined(__SANITIZE_ADDRESS__)
#define GLYPH_HAS_SANITIZER_RUNTIME 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPH_HAS_SANITIZER_RUNTIME 1
#endif
#endif
#ifdef GLYPH_HAS_SANITIZER_RUNTIME
#include <sanitizer/common_interface_defs.h>
#endif

namespace glyph::term {

namespace {

TerminalSession* volatile activeSession = nullptr;
volatile sig_atomic_t resizeNotice = 0;
volatile sig_atomic_t resumeNotice = 0;
volatile sig_atomic_t interruptRequested = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
// Every other signal whose default action ends the process: nobody expects
// them to leave the terminal broken either. They are caught only while they
// have that default action; a handler someone else installed decides for
// itself. The real-time signals, which also end the process, are added at
// run time (their numbers are not constants).
constexpr int kOtherEndingSignals[] = {
    SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
// The keyboard's stop, and the kernel's stop of a job that used its
// terminal from the background.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kHighestSignal = 64;
struct sigaction previousActions[kHighestSignal + 1];

// Room for the fault handler when the fault is a stack overflow.
alignas(16) char faultStack[64 * 1024];

// Keys typed before the signal were meant for the flight, not for the
// shell that gets the terminal next: they are dropped.
void restoreTerminal() {
    TerminalSession* session = activeSession;
    if (session != nullptr) session->restore(true);
}

void handOnToPrevious(int signal) { sigaction(signal, &previousActions[signal], nullptr); }

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    restoreTerminal();
    handOnToPrevious(signal);
    // Blocked while this handler runs; delivered to the previous action
    // as soon as it returns.
    raise(signal);
    errno = savedErrno;
}

void onFault(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    restoreTerminal();
    handOnToPrevious(signal);
    // A real fault happens again when the instruction is retried, now under
    // the previous action; a signal that was sent must be raised again.
    if (info == nullptr || info->si_code <= 0) raise(signal);
    errno = savedErrno;
}

void onInterrupt(int signal) {
    // The first interrupt ends the flight through its normal path; a
    // second one, when the flight did not get there, ends the process.
    if (interruptRequested) {
        onEndingSignal(signal);
        return;
    }
    interruptRequested = 1;
}

void onResize(int) { resizeNotice = 1; }

void onContinue(int) { resumeNotice = 1; }

void onStop(int signal) {
    const int savedErrno = errno;
    restoreTerminal();
    struct sigaction ours{};
    struct sigaction stopDefault{};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    sigaction(signal, &stopDefault, &ours);
    sigset_t stopOnly;
    sigset_t previousMask;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signal);
    markStopping();
    raise(signal);
    // The process stops inside this call and carries on from here.
    sigprocmask(SIG_UNBLOCK, &stopOnly, &previousMask);
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    markContinued();
    sigaction(signal, &ours, nullptr);
    resumeNotice = 1;
    errno = savedErrno;
}

// Installs a handler unless the signal is ignored (or, with onlyOverDefault,
// has any action but the default); keeps the previous action. The signals in
// blocked wait while the handler runs.
void install(int signal, void (*handler)(int), int flags, std::initializer_list<int> blocked = {},
             bool onlyOverDefault = false) {
    if (signal <= 0 || signal > kHighestSignal) return;
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int other : blocked) sigaddset(&action.sa_mask, other);
    struct sigaction previous{};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    if (onlyOverDefault && ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)) return;
    previousActions[signal] = previous;
    sigaction(signal, &action, nullptr);
}

void installFaultHandler(int signal) {
    struct sigaction action{};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    struct sigaction previous{};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    previousActions[signal] = previous;
    sigaction(signal, &action, nullptr);
}

void provideFaultStack() {
    // Another part of the process (a sanitizer) may have set one already.
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    stack_t ours{};
    ours.ss_sp = faultStack;
    ours.ss_size = sizeof faultStack;
    sigaltstack(&ours, nullptr);
}

#ifdef GLYPH_HAS_SANITIZER_RUNTIME
void restoreOnSanitizerDeath() { restoreTerminal(); }
#endif

void restoreAtExit() {
    TerminalSession* session = activeSession;
    activeSession = nullptr;
    if (session != nullptr) session->restore(true);
}

}  // namespace

void installTerminalSignalHandlers(TerminalSession& session) {
    if (activeSession != nullptr) return;
    activeSession = &session;
    for (int signal : kEndingSignals) install(signal, onEndingSignal, 0);
    for (int signal : kOtherEndingSignals) install(signal, onEndingSignal, 0, {}, true);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, onEndingSignal, 0, {}, true);
    provideFaultStack();
    for (int signal : kFaultSignals) installFaultHandler(signal);
    install(SIGINT, onInterrupt, SA_RESTART);
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    // One stop at a time: a second stop signal arriving while the first
    // restores waits until the process has been continued.
    for (int signal : kStopSignals) install(signal, onStop, SA_RESTART, {SIGTSTP, SIGTTIN, SIGTTOU});
    std::atexit(restoreAtExit);
#ifdef GLYPH_HAS_SANITIZER_RUNTIME
    __sanitizer_set_death_callback(restoreOnSanitizerDeath);
#endif
}

bool takeResizeNotice() {
    if (!resizeNotice) return false;
    resizeNotice = 0;
    return true;
}

bool takeResumeNotice() {
    if (!resumeNotice) return false;
    resumeNotice = 0;
    return true;
}

bool isInterruptRequested() { return interruptRequested != 0; }

}  // namespace glyph::term
