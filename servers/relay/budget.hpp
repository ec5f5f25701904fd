#pragma once
// What one attacker can hold of this node is bounded, not only what one connection can: the
// connections of each address are capped, and the bytes the node keeps for clients (frames
// queued to them, calls a room buffers for late joiners) count against the client's address
// and against one budget for the whole node.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace relay {

/// What the connections of one address hold now.
struct AddressUsage {
  std::string address;
  std::atomic<int> connections{0};
  std::atomic<int64_t> bytes{0};
};

class Budget {
 public:
  /// `totalBytes` for the node, `addressBytes` and `addressConnections` for each address.
  Budget(int64_t totalBytes, int64_t addressBytes, int addressConnections)
      : totalBytes_(totalBytes), addressBytes_(addressBytes),
        addressConnections_(addressConnections) {}

  /// A connection from `address`: its address's usage (kept for the connection's life), or
  /// null when that address already holds its cap of connections.
  std::shared_ptr<AddressUsage> admit(const std::string& address);
  /// Gives back the connection that `admit` counted.
  void leave(AddressUsage& usage) { usage.connections.fetch_sub(1, std::memory_order_relaxed); }

  /// Takes `bytes` for a client of `usage`; false (nothing taken) when the address's budget or
  /// the node's would be exceeded.
  bool take(AddressUsage& usage, int64_t bytes);
  /// Gives back bytes that `take` granted.
  void give(AddressUsage& usage, int64_t bytes);

  /// Bytes the node holds for clients now.
  int64_t used() const { return used_.load(std::memory_order_relaxed); }
  /// Addresses with at least one connection or byte now.
  size_t addresses() const;

 private:
  const int64_t totalBytes_, addressBytes_;
  const int addressConnections_;
  std::atomic<int64_t> used_{0};
  mutable std::mutex mutex_;
  // Weak, so an address is forgotten once its last connection and its last buffered call go.
  std::unordered_map<std::string, std::weak_ptr<AddressUsage>> byAddress_;
};

}  // namespace relay
