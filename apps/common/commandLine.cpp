/*
 * Checks addresses given as text and turns CLI11's parse outcome into an exit status. Each check
 * returns an empty string for good input and a reason otherwise, the form a CLI11 validator
 * returns, so the two validators at the end pass the results straight on. The address checks share
 * the port and plain-text helpers and keep no state.
 */
#include "apps/common/commandLine.hpp"

#include <charconv>

#include "engine/relay_room.hpp"

namespace emberkin {

namespace {

bool plainText(const std::string& text) {
  // Bytes are read unsigned so that those from 0x80 up, as in UTF-8 text, pass; as negative chars
  // they would compare below the space and be refused.
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// "" when `port` is a number from 1 to 65535.
std::string checkPort(const std::string& port) {
  int value = 0;
  // Parsing stops at the first character that is not a digit, so "80a" is caught by `end` falling
  // short of the text, and "99999999999" by `ec`.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
      value > 65535)
    return "the port must be a number from 1 to 65535, not \"" + port + "\"";
  return {};
}

}  // namespace

void addVersionFlag(CLI::App& app, const std::string& program) {
  app.set_version_flag("--version", program + " " + EMBERKIN_VERSION,
                       "print the program's release and exit");
}

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints help and version on standard output and errors on standard error.
    const int code = app.exit(e);
    // CLI11 has a separate code for each kind of error; all but 0 become the one status.
    return code == 0 ? 0 : kExitCannotStart;
  }
  return std::nullopt;
}

std::string checkServerUrl(const std::string& url) {
  if (!plainText(url)) return "a server address may hold no spaces or control characters";
  std::string rest;
  if (url.rfind("http://", 0) == 0) rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
  else return "expected an http:// or https:// address, got \"" + url + "\"";
  const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string::npos)
    return "a server address names no user or password, got \"" + url + "\"";
  std::string host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return "an IPv6 host needs its closing ], got \"" + url + "\"";
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return "expected :PORT after the host in \"" + url + "\"";
      port = authority.substr(close + 2);
      // A colon with nothing after it is refused, while an address without the colon needs no
      // port.
      if (port.empty()) return checkPort(port);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) return checkPort(port);
  }
  if (host.empty() || host == "[]") return "the address names no host: \"" + url + "\"";
  if (!port.empty()) return checkPort(port);
  return {};
}

std::string checkRelayAddress(const std::string& address) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0)
    return "expected HOST:PORT, got \"" + address + "\"";
  if (!plainText(address)) return "a relay address may hold no spaces or control characters";
  if (std::string why = checkPort(address.substr(colon + 1)); !why.empty()) return why;
  if (!ek::parseRelayAddress(address)) return "expected HOST:PORT, got \"" + address + "\"";
  return {};
}

CLI::Validator serverUrl() {
  // An empty value passes here, unlike in the relay validator.
  return CLI::Validator(
      [](std::string& value) { return value.empty() ? std::string() : checkServerUrl(value); },
      "URL");
}

CLI::Validator relayAddress() {
  return CLI::Validator([](std::string& value) { return checkRelayAddress(value); }, "HOST:PORT");
}

}  // namespace emberkin
