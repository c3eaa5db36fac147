/*
 * Blocks the calling thread through std::this_thread::sleep_for for the requested duration.
 */
#include "app/wizard/sleeper.h"

#include <thread>

namespace app {

void TBlockingSleeper::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace app
