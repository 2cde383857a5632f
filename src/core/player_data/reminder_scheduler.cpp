/*
 * Keeps one process-wide pointer to the installed scheduler, which the three static methods reach
 * through Slot; nothing here owns or deletes it.
 */
#include "core/player_data/reminder_scheduler.h"

namespace core {

namespace {

ReminderScheduler*& Slot() {
  static ReminderScheduler* scheduler = nullptr;
  return scheduler;
}

}  // namespace

ReminderScheduler* ReminderScheduler::Installed() { return Slot(); }

void ReminderScheduler::Install(ReminderScheduler* scheduler) { Slot() = scheduler; }

void ReminderScheduler::Uninstall(ReminderScheduler* scheduler) {
  if (Slot() == scheduler) Slot() = nullptr;
}

}  // namespace core
