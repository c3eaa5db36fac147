#include "platform/open_watch.h"

namespace platform {

// Windows tells a handle nothing about later openings of its file: no watch, and every read
// of a shared database takes the byte lock.

TOpenWatch::TOpenWatch(TOpenWatch&& other) noexcept
    : fd_(other.fd_), asked_at_ms_(other.asked_at_ms_) {
  other.fd_ = -1;
}

TOpenWatch& TOpenWatch::operator=(TOpenWatch&& other) noexcept {
  fd_ = other.fd_;
  asked_at_ms_ = other.asked_at_ms_;
  other.fd_ = -1;
  return *this;
}

bool TOpenWatch::Start(int) {
  return false;
}

bool TOpenWatch::OpenedSince() {
  return true;
}

bool TOpenWatch::AskHost() {
  return true;
}

bool TOpenWatch::Hold() {
  return false;
}

void TOpenWatch::Release() {}

void TOpenWatch::Stop() noexcept {
  fd_ = -1;
}

}  // namespace platform
