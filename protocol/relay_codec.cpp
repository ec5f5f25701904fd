// MessagePack bodies of the relay protocol. Decoding never trusts a declared length: the
// unpacker's limits are the body's own size, so a short body cannot ask for a large allocation.
#include <msgpack.hpp>

#include <limits>
#include <stdexcept>

#include "protocol/relay_protocol.hpp"

namespace ek::proto {

namespace {

// Output stream for the packer, which only needs a write call with this shape. Bytes are appended
// as they come, so the order of pack calls is the order on the wire.
struct StringSink {
  std::string out;
  void write(const char* p, size_t n) { out.append(p, n); }
};
using Packer = msgpack::packer<StringSink>;

// MessagePack writes a text as a length header and then the raw bytes, so the two calls must be
// given the same size.
void packStr(Packer& p, std::string_view s) {
  p.pack_str(static_cast<uint32_t>(s.size()));
  p.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

// The alternative held by each Arg decides the MessagePack type, and readArgs picks the
// alternative back from that type. The last branch takes whatever is left as a text, so a new
// alternative in Arg needs its own branch here and in readArgs.
void packArgs(Packer& p, const std::vector<Arg>& args) {
  p.pack_array(static_cast<uint32_t>(args.size()));
  for (const Arg& a : args) {
    if (auto* i = std::get_if<int32_t>(&a))
      p.pack_int32(*i);
    else if (auto* b = std::get_if<bool>(&a))
      *b ? p.pack_true() : p.pack_false();
    else
      packStr(p, std::get<std::string>(a));
  }
}

// Opens the message array. The type element counts too, hence the extra one: a Call has 3 fields
// and opens an array of 4. The caller must then pack exactly `fields` elements, where a nested
// array counts as one; any other number makes the body undecodable.
void packHead(Packer& p, Type t, uint32_t fields) {
  p.pack_array(fields + 1);
  p.pack_int32(static_cast<int32_t>(t));
}

// A player as a nested array of its own, for the list in RoomJoined. PlayerEntered and PlayerLeft
// write the same two values flat, as direct fields of the message.
void packPlayer(Packer& p, const Player& pl) {
  p.pack_array(2);
  p.pack_int32(pl.clientId);
  packStr(p, pl.name);
}

// Visitor for encodeBody, with one overload for each alternative of ClientMessage; an alternative
// without one does not compile. Fields carry no names on the wire, so the order here must match
// readClient.
struct ClientPacker {
  Packer& p;
  void operator()(const Hello& m) {
    // The later fields go only when needed, so a relay that knows neither tickets nor resuming
    // still reads a plain Hello: the ticket (empty: none) when there is one or the client can
    // resume, the resumable flag only when it can.
    packHead(p, Type::Hello, m.resumable ? 4 : m.ticket.empty() ? 2 : 3);
    packStr(p, m.gameVersion);
    packStr(p, m.clientName);
    // These conditions must agree with the count given above: neither gives 2 fields, a ticket
    // alone 3, resumable 4. A resumable client without a ticket still sends the empty text,
    // because the flag is found by its position after it.
    if (m.resumable || !m.ticket.empty()) packStr(p, m.ticket);
    if (m.resumable) p.pack(true);
  }
  void operator()(const Resume& m) {
    packHead(p, Type::Resume, 2);
    packStr(p, m.token);
    p.pack_int32(m.received);
  }
  void operator()(const ListRooms&) { packHead(p, Type::ListRooms, 0); }
  void operator()(const JoinRandom&) { packHead(p, Type::JoinRandom, 0); }
  void operator()(const JoinOrCreate& m) {
    packHead(p, Type::JoinOrCreate, 2);
    packStr(p, m.roomName);
    p.pack_int32(m.maxPlayers);
  }
  void operator()(const Create& m) {
    packHead(p, Type::Create, 2);
    packStr(p, m.roomName);
    p.pack_int32(m.maxPlayers);
  }
  void operator()(const Leave&) { packHead(p, Type::Leave, 0); }
  void operator()(const Call& m) {
    packHead(p, Type::Call, 3);
    packStr(p, m.method);
    // The arguments form one nested array, so the field count stays 3 however many there are.
    packArgs(p, m.args);
    m.buffered ? p.pack_true() : p.pack_false();
  }
  void operator()(const Ping& m) {
    packHead(p, Type::Ping, 1);
    p.pack_int32(m.token);
  }
};

// The counterpart of ClientPacker for RelayMessage; its field order must match readRelay.
struct RelayPacker {
  Packer& p;
  void operator()(const LobbyJoined& m) {
    // An empty token is left out instead of being sent as an empty text, and readRelay turns the
    // one-field form back into an empty token.
    packHead(p, Type::LobbyJoined, m.resumeToken.empty() ? 1 : 2);
    p.pack_int32(m.clientId);
    if (!m.resumeToken.empty()) packStr(p, m.resumeToken);
  }
  void operator()(const Resumed& m) {
    packHead(p, Type::Resumed, 1);
    p.pack_int32(m.received);
  }
  void operator()(const RoomList& m) {
    packHead(p, Type::RoomList, 1);
    // The whole list is a single field; with no rooms it is an empty array, not a missing field.
    p.pack_array(static_cast<uint32_t>(m.rooms.size()));
    for (const RoomInfo& r : m.rooms) {
      p.pack_array(4);
      packStr(p, r.name);
      p.pack_int32(r.players);
      p.pack_int32(r.maxPlayers);
      r.open ? p.pack_true() : p.pack_false();
    }
  }
  void operator()(const RoomJoined& m) {
    packHead(p, Type::RoomJoined, 4);
    packStr(p, m.roomName);
    p.pack_int32(m.maxPlayers);
    p.pack_int32(m.masterId);
    p.pack_array(static_cast<uint32_t>(m.players.size()));
    for (const Player& pl : m.players) packPlayer(p, pl);
  }
  void operator()(const JoinRandomFailed& m) {
    packHead(p, Type::JoinRandomFailed, 1);
    packStr(p, m.reason);
  }
  void operator()(const PlayerEntered& m) {
    packHead(p, Type::PlayerEntered, 2);
    p.pack_int32(m.player.clientId);
    packStr(p, m.player.name);
  }
  void operator()(const PlayerLeft& m) {
    packHead(p, Type::PlayerLeft, 2);
    p.pack_int32(m.player.clientId);
    packStr(p, m.player.name);
  }
  void operator()(const MasterChanged& m) {
    packHead(p, Type::MasterChanged, 1);
    p.pack_int32(m.masterId);
  }
  void operator()(const RoomLost& m) {
    packHead(p, Type::RoomLost, 1);
    packStr(p, m.reason);
  }
  void operator()(const Error& m) {
    packHead(p, Type::Error, 2);
    packStr(p, m.reason);
    m.fatal ? p.pack_true() : p.pack_false();
  }
  void operator()(const CallNotice& m) {
    packHead(p, Type::CallNotice, 4);
    p.pack_int32(m.senderId);
    packStr(p, m.method);
    packArgs(p, m.args);
    m.buffered ? p.pack_true() : p.pack_false();
  }
  void operator()(const Pong& m) {
    packHead(p, Type::Pong, 1);
    p.pack_int32(m.token);
  }
  void operator()(const Redirect& m) {
    packHead(p, Type::Redirect, 2);
    packStr(p, m.host);
    p.pack_int32(m.port);
  }
};

// --- reading -------------------------------------------------------------------------------

struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fields of one message: the body's array after its type element.
class Fields {
 public:
  // `items` points just past the type element and `count` leaves that element out. The objects are
  // borrowed from the unpacked body, so a Fields must not outlive the handle in decodeWith.
  Fields(const msgpack::object* items, uint32_t count, std::string_view what)
      : items_(items), count_(count), what_(what) {}

  uint32_t count() const { return count_; }
  // Both bounds are inclusive. This form serves messages whose last fields are optional: Hello
  // with 2 to 4, LobbyJoined with 1 or 2.
  void expectCount(uint32_t lo, uint32_t hi) const {
    if (count_ < lo || count_ > hi)
      throw Malformed(std::string(what_) + " takes " + std::to_string(lo) + " or " +
                      std::to_string(hi) + " fields, not " + std::to_string(count_));
  }
  void expectCount(uint32_t n) const {
    if (count_ != n)
      throw Malformed(std::string(what_) + " takes " + std::to_string(n) + " fields, not " +
                      std::to_string(count_));
  }
  // Does not check the index, so a reader must call expectCount before its first at().
  const msgpack::object& at(uint32_t i) const { return items_[i]; }

 private:
  const msgpack::object* items_;
  uint32_t count_;
  std::string_view what_;
};

// The unpacker sorts integers by sign, not by their width on the wire: non-negative values arrive
// in u64, negative ones in i64. Each is compared before the cast, so 2147483647 passes while
// 2147483648 is refused instead of wrapping to a negative number.
int32_t readInt(const msgpack::object& o, const char* field) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    if (o.via.u64 <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return static_cast<int32_t>(o.via.u64);
  } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
    if (o.via.i64 >= std::numeric_limits<int32_t>::min()) return static_cast<int32_t>(o.via.i64);
  } else {
    throw Malformed(std::string(field) + " is not an integer");
  }
  // Reached only by integers that failed their range check; other types have already thrown.
  throw Malformed(std::string(field) + " is out of the 32-bit range");
}

// Strict about the type: an integer 0 or 1 is not taken as a flag.
bool readBool(const msgpack::object& o, const char* field) {
  if (o.type != msgpack::type::BOOLEAN) throw Malformed(std::string(field) + " is not a flag");
  return o.via.boolean;
}

// Copies the text, since the object only points at bytes that may be gone once decodeWith returns.
// An empty text is accepted.
std::string readStr(const msgpack::object& o, const char* field) {
  if (o.type != msgpack::type::STR) throw Malformed(std::string(field) + " is not a text");
  return std::string(o.via.str.ptr, o.via.str.size);
}

const msgpack::object_array& readArray(const msgpack::object& o, const char* field) {
  if (o.type != msgpack::type::ARRAY) throw Malformed(std::string(field) + " is not an array");
  return o.via.array;
}

std::vector<Arg> readArgs(const msgpack::object& o) {
  const auto& a = readArray(o, "args");
  std::vector<Arg> args;
  // The elements are already unpacked at this point, so the size is a real count and not just a
  // declared one.
  args.reserve(a.size);
  for (uint32_t i = 0; i < a.size; ++i) {
    const msgpack::object& v = a.ptr[i];
    // The MessagePack type selects the Arg alternative. Nil, floats, nested arrays and the like
    // end in the last branch, and an integer beyond 32 bits is refused by readInt.
    if (v.type == msgpack::type::BOOLEAN)
      args.emplace_back(v.via.boolean);
    else if (v.type == msgpack::type::STR)
      args.emplace_back(readStr(v, "argument"));
    else if (v.type == msgpack::type::POSITIVE_INTEGER || v.type == msgpack::type::NEGATIVE_INTEGER)
      args.emplace_back(readInt(v, "argument"));
    else
      throw Malformed("argument " + std::to_string(i) + " is not an integer, flag or text");
  }
  return args;
}

Player readPlayer(const msgpack::object& o) {
  const auto& a = readArray(o, "player");
  // Must come before the elements are touched, as a.ptr is indexed without a check.
  if (a.size != 2) throw Malformed("a player takes 2 fields");
  return {readInt(a.ptr[0], "clientId"), readStr(a.ptr[1], "name")};
}

// Unpacks the body as one array headed by a type; calls `read(type, fields)`.
template <class M, class Read>
Decoded<M> decodeWith(std::string_view body, Read read) {
  // Exactly one of the two members gets filled: `message` is assigned only after the reader has
  // returned, and every exception caught below becomes `error`.
  Decoded<M> d;
  try {
    // Every element takes at least one byte, so no honest body declares more than its size.
    const size_t n = body.size();
    // The limits are, in order, array elements, map pairs, text bytes, binary bytes, extension
    // bytes and nesting depth. No message uses maps, binary or extension data, so those are 0. The
    // deepest message, RoomList, nests three arrays (body, list, room), well within 8.
    const msgpack::unpack_limit limit(n, 0, n, 0, 0, 8);
    size_t offset = 0;
    msgpack::object_handle h =
        msgpack::unpack(body.data(), body.size(), offset, nullptr, nullptr, limit);
    // unpack stops after the first complete object and leaves `offset` there. If the array ends at
    // byte 8 of a 10-byte body, two bytes remain and the body is refused.
    if (offset != body.size()) throw Malformed("bytes after the message");
    // `h` owns the unpacked objects; `o` and the Fields below point into them, so it has to stay
    // alive until the reader is done.
    const msgpack::object& o = h.get();
    if (o.type != msgpack::type::ARRAY || o.via.array.size == 0)
      throw Malformed("a message is an array headed by its type");
    const int32_t type = readInt(o.via.array.ptr[0], "type");
    // The check above guarantees at least one element, so the subtraction cannot wrap. A number
    // outside the enum is still a valid Type value, is named "unknown" here, and is refused by the
    // reader's default case.
    const Fields fields(o.via.array.ptr + 1, o.via.array.size - 1,
                        typeName(static_cast<Type>(type)));
    d.message = read(static_cast<Type>(type), fields);
  } catch (const Malformed& e) {
    d.error = e.what();
  } catch (const msgpack::unpack_error& e) {
    d.error = std::string("not MessagePack: ") + e.what();
  } catch (const std::exception& e) {
    // Last because it is the most general: placed earlier it would also catch the two kinds above
    // and lose their wording.
    d.error = std::string("unreadable: ") + e.what();
  }
  return d;
}

// Each case checks the count before reading any field and mirrors the order in ClientPacker. Relay
// message types fall to the default, so a client cannot send one.
ClientMessage readClient(Type t, const Fields& f) {
  switch (t) {
    case Type::Hello:
      f.expectCount(2, 4);
      // Braced initialisers run left to right, so the first bad field is the one reported. With 2
      // fields the ticket becomes empty; with fewer than 4 the && stops before at(3) and resumable
      // is false.
      return Hello{readStr(f.at(0), "gameVersion"), readStr(f.at(1), "clientName"),
                   f.count() >= 3 ? readStr(f.at(2), "ticket") : std::string(),
                   f.count() == 4 && readBool(f.at(3), "resumable")};
    case Type::Resume:
      f.expectCount(2);
      return Resume{readStr(f.at(0), "token"), readInt(f.at(1), "received")};
    case Type::ListRooms: f.expectCount(0); return ListRooms{};
    case Type::JoinRandom: f.expectCount(0); return JoinRandom{};
    case Type::JoinOrCreate:
      f.expectCount(2);
      return JoinOrCreate{readStr(f.at(0), "roomName"), readInt(f.at(1), "maxPlayers")};
    case Type::Create:
      f.expectCount(2);
      return Create{readStr(f.at(0), "roomName"), readInt(f.at(1), "maxPlayers")};
    case Type::Leave: f.expectCount(0); return Leave{};
    case Type::Call:
      f.expectCount(3);
      return Call{readStr(f.at(0), "method"), readArgs(f.at(1)), readBool(f.at(2), "buffered")};
    case Type::Ping: f.expectCount(1); return Ping{readInt(f.at(0), "token")};
    default:
      throw Malformed("type " + std::to_string(static_cast<int32_t>(t)) +
                      " is not a client message");
  }
}

// The mirror of RelayPacker, by the same rules as readClient; client message types are refused
// here.
RelayMessage readRelay(Type t, const Fields& f) {
  switch (t) {
    case Type::LobbyJoined:
      f.expectCount(1, 2);
      return LobbyJoined{readInt(f.at(0), "clientId"),
                         f.count() == 2 ? readStr(f.at(1), "resumeToken") : std::string()};
    case Type::Resumed: f.expectCount(1); return Resumed{readInt(f.at(0), "received")};
    case Type::RoomList: {
      f.expectCount(1);
      RoomList list;
      const auto& a = readArray(f.at(0), "rooms");
      for (uint32_t i = 0; i < a.size; ++i) {
        const auto& r = readArray(a.ptr[i], "room");
        // Rooms and players are checked for an exact size, so a field cannot be added to either
        // without older readers refusing the whole message.
        if (r.size != 4) throw Malformed("a room takes 4 fields");
        list.rooms.push_back({readStr(r.ptr[0], "name"), readInt(r.ptr[1], "players"),
                              readInt(r.ptr[2], "maxPlayers"), readBool(r.ptr[3], "open")});
      }
      return list;
    }
    case Type::RoomJoined: {
      f.expectCount(4);
      RoomJoined m{readStr(f.at(0), "roomName"),
                   readInt(f.at(1), "maxPlayers"),
                   readInt(f.at(2), "masterId"),
                   {}};
      const auto& a = readArray(f.at(3), "players");
      for (uint32_t i = 0; i < a.size; ++i) m.players.push_back(readPlayer(a.ptr[i]));
      return m;
    }
    case Type::JoinRandomFailed:
      f.expectCount(1);
      return JoinRandomFailed{readStr(f.at(0), "reason")};
    case Type::PlayerEntered:
      f.expectCount(2);
      // The inner braces build the Player from two flat fields; readPlayer does not fit, as it
      // expects a nested array.
      return PlayerEntered{{readInt(f.at(0), "clientId"), readStr(f.at(1), "name")}};
    case Type::PlayerLeft:
      f.expectCount(2);
      return PlayerLeft{{readInt(f.at(0), "clientId"), readStr(f.at(1), "name")}};
    case Type::MasterChanged: f.expectCount(1); return MasterChanged{readInt(f.at(0), "masterId")};
    case Type::RoomLost: f.expectCount(1); return RoomLost{readStr(f.at(0), "reason")};
    case Type::Error:
      f.expectCount(2);
      return Error{readStr(f.at(0), "reason"), readBool(f.at(1), "fatal")};
    case Type::CallNotice:
      f.expectCount(4);
      return CallNotice{readInt(f.at(0), "senderId"), readStr(f.at(1), "method"), readArgs(f.at(2)),
                        readBool(f.at(3), "buffered")};
    case Type::Pong: f.expectCount(1); return Pong{readInt(f.at(0), "token")};
    case Type::Redirect:
      f.expectCount(2);
      return Redirect{readStr(f.at(0), "host"), readInt(f.at(1), "port")};
    default:
      throw Malformed("type " + std::to_string(static_cast<int32_t>(t)) +
                      " is not a relay message");
  }
}

}  // namespace

std::string encodeBody(const ClientMessage& m) {
  StringSink sink;
  Packer p(sink);
  std::visit(ClientPacker{p}, m);
  // The move is needed because `out` is a member of a local, which a plain return would copy.
  return std::move(sink.out);
}

std::string encodeBody(const RelayMessage& m) {
  StringSink sink;
  Packer p(sink);
  std::visit(RelayPacker{p}, m);
  return std::move(sink.out);
}

// The length counts the body only, not the prefix. Shifting gives big-endian order on any host: a
// body of 300 bytes (0x012C) gets the prefix 00 00 01 2C. The size is not compared with a limit
// here; the receiving FrameReader does that.
std::string frame(std::string_view body) {
  const auto n = static_cast<uint32_t>(body.size());
  std::string out;
  out.reserve(kLengthPrefixBytes + body.size());
  out.push_back(static_cast<char>(n >> 24));
  out.push_back(static_cast<char>(n >> 16));
  out.push_back(static_cast<char>(n >> 8));
  out.push_back(static_cast<char>(n));
  out.append(body);
  return out;
}

Decoded<ClientMessage> decodeClientMessage(std::string_view body) {
  return decodeWith<ClientMessage>(body, readClient);
}

Decoded<RelayMessage> decodeRelayMessage(std::string_view body) {
  return decodeWith<RelayMessage>(body, readRelay);
}

// Returns at most one body per call, and one feed may complete several, so call it until it
// returns nothing. After a bad length the start of the next frame is unknown, so `error_` stays
// set and the reader yields nothing more.
std::optional<std::string> FrameReader::next() {
  if (!error_.empty() || pending() < kLengthPrefixBytes) return std::nullopt;
  // Read as unsigned, so that a byte of 0x80 or more is not sign-extended when widened.
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  // Judged from the prefix alone, without waiting for the body.
  if (n == 0 || n > max_) {
    error_ = "frame length " + std::to_string(n) + " outside 1.." + std::to_string(max_);
    return std::nullopt;
  }
  // `pos_` has not moved yet, so the same prefix is read again after the next feed.
  if (pending() < kLengthPrefixBytes + n) return std::nullopt;
  std::string body = buf_.substr(pos_ + kLengthPrefixBytes, n);
  pos_ += kLengthPrefixBytes + n;
  // Drop what has been read once it is most of the buffer, so the buffer stays small.
  if (pos_ == buf_.size() || (pos_ > 4096 && pos_ * 2 > buf_.size())) {
    // Erasing shifts the unread rest to the front, so it waits until that rest is smaller than
    // what is dropped: in a buffer of 10000 bytes, `pos_` at 5000 keeps it and 5001 erases.
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  return body;
}

// The switch has no default, which lets a compiler warn about an enumerator without a name. The
// views refer to string literals, so they may be kept, as Fields does.
std::string_view typeName(Type t) {
  switch (t) {
    case Type::Hello: return "Hello";
    case Type::ListRooms: return "ListRooms";
    case Type::JoinRandom: return "JoinRandom";
    case Type::JoinOrCreate: return "JoinOrCreate";
    case Type::Create: return "Create";
    case Type::Leave: return "Leave";
    case Type::Call: return "Call";
    case Type::Ping: return "Ping";
    case Type::Resume: return "Resume";
    case Type::LobbyJoined: return "LobbyJoined";
    case Type::RoomList: return "RoomList";
    case Type::RoomJoined: return "RoomJoined";
    case Type::JoinRandomFailed: return "JoinRandomFailed";
    case Type::PlayerEntered: return "PlayerEntered";
    case Type::PlayerLeft: return "PlayerLeft";
    case Type::MasterChanged: return "MasterChanged";
    case Type::RoomLost: return "RoomLost";
    case Type::Error: return "Error";
    case Type::CallNotice: return "CallNotice";
    case Type::Pong: return "Pong";
    case Type::Redirect: return "Redirect";
    case Type::Resumed: return "Resumed";
  }
  // Reached by numbers outside the enum, which decodeWith passes in straight from the wire.
  return "unknown";
}

}  // namespace ek::proto
