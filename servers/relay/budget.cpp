/*
 * Counts connections and bytes per address, and bytes for the whole node, and refuses what goes
 * over a cap. The usage that admit returns is what take, give and leave then work on. The map of
 * weak pointers is guarded by the lock, while take and give touch only atomics.
 */
#include "servers/relay/budget.hpp"

namespace relay {

std::shared_ptr<AddressUsage> Budget::admit(const std::string& address) {
  std::shared_ptr<AddressUsage> usage;  // released after the lock: its deleter takes the lock
  std::lock_guard lock(mutex_);
  usage = byAddress_[address].lock();
  if (!usage) {
    // The deleter forgets the address, unless a newer entry has taken its place meanwhile.
    usage = std::shared_ptr<AddressUsage>(new AddressUsage{address, {}, {}}, [this](AddressUsage* u) {
      {
        std::lock_guard inner(mutex_);
        auto it = byAddress_.find(u->address);
        if (it != byAddress_.end() && it->second.expired()) byAddress_.erase(it);
      }
      delete u;
    });
    byAddress_[address] = usage;
  }
  // Check and count happen under one lock, so two racing admits cannot both get the last place; a
  // cap of 0 means no cap.
  if (addressConnections_ > 0 &&
      usage->connections.load(std::memory_order_relaxed) >= addressConnections_)
    return nullptr;
  usage->connections.fetch_add(1, std::memory_order_relaxed);
  return usage;
}

bool Budget::take(AddressUsage& usage, int64_t bytes) {
  // Adds first and checks the sum, so concurrent takes cannot together pass the cap: with a cap of
  // 100 and 90 held, 20 makes 110 and is taken back.
  if (usage.bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes > addressBytes_) {
    usage.bytes.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  if (used_.fetch_add(bytes, std::memory_order_relaxed) + bytes > totalBytes_) {
    used_.fetch_sub(bytes, std::memory_order_relaxed);
    usage.bytes.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  return true;
}

void Budget::give(AddressUsage& usage, int64_t bytes) {
  usage.bytes.fetch_sub(bytes, std::memory_order_relaxed);
  used_.fetch_sub(bytes, std::memory_order_relaxed);
}

size_t Budget::addresses() const {
  std::lock_guard lock(mutex_);
  return byAddress_.size();
}

}  // namespace relay
