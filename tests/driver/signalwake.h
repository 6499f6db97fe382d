// Rings a driver's wake() from a signal handler: SIGUSR1 is sent to the
// constructing thread after a delay, as a desktop signal would arrive while
// that thread waits for events. The destructor joins and restores.
#pragma once
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "driver/driver.h"

class WakeBySignal {
 public:
  WakeBySignal(void (*wake)(), std::chrono::milliseconds delay) {
    target = wake;
    struct sigaction action {};
    action.sa_handler = [](int) { target(); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous);
    pthread_t waiter = pthread_self();
    signaller = std::thread([waiter, delay] {
      std::this_thread::sleep_for(delay);
      pthread_kill(waiter, SIGUSR1);  // interrupts the waiter's poll
    });
  }
  ~WakeBySignal() {
    signaller.join();
    sigaction(SIGUSR1, &previous, nullptr);
  }

 private:
  static inline void (*target)() = nullptr;
  struct sigaction previous {};
  std::thread signaller;
};
