#pragma once
// Every setting of the relay with its safe default; main() fills it from flags, environment and
// a config file.
#include <cstdint>
#include <string>

namespace relay {

struct Settings {
  std::string host = "127.0.0.1";  // address to listen on
  int port = 8096;                 // TCP port of the protocol (0 = any free port)
  int httpPort = 0;                // health and metrics over HTTP (0 = off, -1 = any free port)
  int threads = 0;                 // io threads (0 = one per core)
  std::string portFile;            // when set, the bound ports are written here once listening
  std::string nodeName = "relay";  // this node's name in logs and metrics

  // Limits: a client that breaks one is dropped with an Error notice.
  uint32_t maxFrameBytes = 16 * 1024;
  double maxCallsPerSecond = 100;  // sustained rate per client
  double callBurst = 200;          // calls a client may send at once before the rate applies
  int maxRooms = 10000;            // rooms on this node; a create beyond it is refused
  int maxPlayersPerRoom = 16;      // the largest player limit a room may ask for
  int maxNameBytes = 64;           // room, client, method names and the game version
  int maxTextBytes = 4096;         // one text argument of a call
  int maxArgs = 16;                // arguments of one call
  int maxBufferedCalls = 4096;     // calls a room keeps for late joiners
  uint32_t maxQueuedBytes = 1 << 20;  // unsent bytes to one client before it counts as stuck
  uint32_t maxRoomBufferedBytes = 256 * 1024;  // buffered calls of one room, in bytes; at most
                                               // half of maxQueuedBytes, so a joiner takes them
  int maxConnectionsPerAddress = 256;          // open connections from one address
  int64_t addressBudgetBytes = 64ll << 20;     // queued and buffered bytes of one address
  int64_t memoryBudgetBytes = 1ll << 30;       // queued and buffered bytes of the whole node

  // Timeouts in milliseconds.
  int handshakeTimeoutMs = 5000;  // from accept to Hello
  int idleTimeoutMs = 20000;      // with nothing received (clients ping every few seconds)
  int frameTimeoutMs = 10000;     // from a frame's first byte to its last
  int resumeWindowMs = 20000;     // a resumable client's seat is kept this long after a break
  int drainTimeoutMs = 300000;    // on SIGTERM: time the matches under way have to end
  int shutdownGraceMs = 1000;     // time to flush "room lost" before the relay exits

  std::string redis;  // "host:port" of a shared lobby; empty = this node alone
  std::string advertiseHost;  // the address other nodes send clients to (default: host)
  std::string ticketPublicKey;  // when set, every Hello carries a ticket signed by its pair
};

}  // namespace relay
