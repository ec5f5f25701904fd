#pragma once
// The client's settings file, where an installation names its servers, so the game opened from
// the desktop's menu finds them with no flag:
//
//   # /etc/emberkin/emberkin.conf, or ~/.config/emberkin/emberkin.conf for one player
//   relay = relay.example.org:8096
//   profile-host = https://profiles.example.org
//   picture-host = https://pictures.example.org
//
// A name the command line or its environment variable gives wins over the file; the file wins
// over the stored preferences. With no file and no stored servers the game uses the local ones of
// `make play` (and plays guests and bot matches without them).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace emberkin {

struct ServerSettings {
  std::string relay;        // HOST:PORT
  std::string profileHost;  // http(s)://HOST[:PORT]
  std::string pictureHost;
};

/// The files read, the later over the earlier: /etc/emberkin/emberkin.conf, then
/// $XDG_CONFIG_HOME/emberkin/emberkin.conf (else ~/.config/emberkin/emberkin.conf).
std::vector<std::filesystem::path> settingsFiles();

/// Reads `path` over `settings`: lines `name = value` ("#" starts a comment). A missing file
/// changes nothing; an unknown name, a line without "=" or a value of the wrong form is an error
/// naming the file and the line, in `error`, and false.
bool readSettingsFile(const std::filesystem::path& path, ServerSettings& settings,
                      std::string& error);

}  // namespace emberkin
