/*
 * Turns SIGINT, SIGTERM and SIGHUP into pending signals that are polled. Construction blocks them
 * in the calling thread, Take collects one without waiting, and destruction unblocks them.
 * EndBySignal resets one signal to its default action and unblocks it before raising it.
 */
#include "platform/InterruptSignals.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <pthread.h>

namespace platform {
namespace {

sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

InterruptSignals::InterruptSignals()
{
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

InterruptSignals::~InterruptSignals()
{
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int InterruptSignals::Take()
{
    const sigset_t set = InterruptSet();
    const timespec now{0, 0};
    // A zero timeout only polls; when nothing is pending sigtimedwait returns -1, which becomes 0.
    const int signalNumber = sigtimedwait(&set, nullptr, &now);
    return signalNumber > 0 ? signalNumber : 0;
}

void EndBySignal(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber); // the signal was caught elsewhere after all
}

} // namespace platform
