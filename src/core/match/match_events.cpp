/*
 * Keeps a rank-sorted listener list for each event type and walks it synchronously on dispatch.
 * The header's Subscribe turns a listener's name into a rank and ends in Add or Refused, while
 * Emit ends in Dispatch. MatchSubscriptions gathers one component's tokens so that Clear can drop
 * them together.
 */
#include "core/match/match_events.h"

#include <algorithm>

#include "core/match/game_manager.h"
#include "platform/util/log.h"

namespace core {

MatchEventHub::Token MatchEventHub::Refused(int who) {
  util::LogError("match events: listener ", who, " is not among this event's listeners; not subscribed");
  return 0;
}

MatchEventHub::Token MatchEventHub::Add(std::type_index kind, int rank, std::function<void(const void*)> fn) {
  auto& entries = listeners_[kind];
  const Token token = next_++;
  // After every entry of the same or an earlier rank: equal names keep their subscription order.
  const auto at = std::find_if(entries.begin(), entries.end(), [rank](const auto& e) { return e->rank > rank; });
  // With ranks 0, 0 and 2 held, a new rank 0 goes in third, before the 2.
  entries.insert(at, std::make_shared<Entry>(Entry{token, rank, std::move(fn)}));
  return token;
}

void MatchEventHub::Unsubscribe(Token token) {
  if (token == 0) return;
  for (auto& [kind, entries] : listeners_) {
    const auto at = std::find_if(entries.begin(), entries.end(), [token](const auto& e) { return e->token == token; });
    if (at == entries.end()) continue;
    (*at)->live = false;
    entries.erase(at);
    return;
  }
}

void MatchEventHub::Dispatch(std::type_index kind, const void* event) {
  const auto found = listeners_.find(kind);
  if (found == listeners_.end()) return;
  // A snapshot: listeners may subscribe or unsubscribe while being told.
  const std::vector<std::shared_ptr<Entry>> snapshot = found->second;
  // Entries are shared, so one erased by an earlier listener stays alive in the snapshot, and its
  // cleared live flag keeps it from being called.
  for (const auto& entry : snapshot)
    if (entry->live) entry->fn(event);
}

std::size_t MatchEventHub::ListenerCount() const {
  std::size_t count = 0;
  for (const auto& [kind, entries] : listeners_) count += entries.size();
  return count;
}

MatchEventHub* MatchSubscriptions::Hub() {
  // The match found is kept while it lives: each hub numbers its tokens from 1, so they mean
  // something only to the hub that issued them.
  if (!match_) match_ = GameManager::instance;
  auto* match = static_cast<GameManager*>(match_.get());
  return match ? &match->events : nullptr;
}

void MatchSubscriptions::Clear() {
  if (auto* match = static_cast<GameManager*>(match_.get())) {
    for (const MatchEventHub::Token token : tokens_) match->events.Unsubscribe(token);
  }
  tokens_.clear();
  match_ = nullptr;
}

}  // namespace core
