#pragma once
// Making a game client from the command line's options: the services, the settings and the
// scene builder. Shared by the client program, the simulator and the tests.
#include <memory>
#include <string>
#include <vector>

#include "apps/common/options.hpp"
#include "engine/audio.hpp"
#include "engine/client.hpp"
#include "engine/prefs.hpp"
#include "engine/relay_room.hpp"

namespace emberkin {

class Automation;

/// The settings the options choose (assets folder, profile and picture host); a host not given
/// on the command line or in the environment comes from the stored "ProfileHost" and
/// "PictureHost", else the local server's default.
ek::ClientSettings settingsFrom(const Options& o, ek::Prefs& prefs);
/// The real web service with the options' limits.
std::unique_ptr<ek::WebService> makeWebService(const Options& o);
/// The relay of human matches: the --relay flag, else $EMBERKIN_RELAY, else the stored
/// "RelayAddress", else the local relay of `make play`; a source that is not HOST:PORT is passed
/// over with a line in `warnings`.
ek::RelayAddress relayAddress(const Options& o, ek::Prefs& prefs,
                              std::vector<std::string>& warnings);
/// A client with real prefs (SQLite at the options' path), the real web client and the relay
/// room; `audio` is the window's sound device (none: the recording stand-in of headless runs).
/// Throws ek::PrefsError when the preferences file cannot be used.
std::unique_ptr<ek::Client> makeClient(const Options& o,
                                       std::unique_ptr<ek::AudioService> audio = nullptr);
/// A client on memory prefs and the fake web service (tests and the simulator).
std::unique_ptr<ek::Client> makeTestClient(uint64_t seed);
/// The same with `room` as its room service (a client of the in-memory relay, or the relay room).
std::unique_ptr<ek::Client> makeTestClient(uint64_t seed, std::unique_ptr<ek::RoomService> room);
/// Opens a screen by its command-line name ("deck": the deck builder), as the menu would.
/// False, with the reason logged, for an unknown name or when the screen cannot open now.
bool openScreen(ek::Client& client, const std::string& screen);
/// Adds the automation command "open" ({"cmd":"open","screen":"deck"}).
void addOpenCommand(Automation& automation, ek::Client& client);
/// Starts the search for a human opponent as the menu's search does: a random deck when none
/// is stored, the searching dialog with its ghost timer, the connection. False, with the reason
/// logged, when it cannot start.
bool startHumanSearch(ek::Client& client);
/// Applies what the options ask for after the first scene has loaded (a quick match).
void applyStartOptions(ek::Client& client, const Options& o);

}  // namespace emberkin
