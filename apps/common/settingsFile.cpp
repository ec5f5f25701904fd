/*
 * Finds the client's settings files and reads them line by line into a ServerSettings. Reading
 * them in the order settingsFiles() gives, with the same settings passed each time, lets a later
 * file replace only the fields it names. A bad line stops the reading with a message and false.
 */
#include "apps/common/settingsFile.hpp"

#include <cstdlib>
#include <fstream>

#include "apps/common/commandLine.hpp"

namespace emberkin {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::vector<std::filesystem::path> settingsFiles() {
  std::vector<std::filesystem::path> files = {"/etc/emberkin/emberkin.conf"};
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls back to HOME, and with
  // neither the system file is the only one listed.
  if (config && *config == '/')
    files.push_back(std::filesystem::path(config) / "emberkin" / "emberkin.conf");
  else if (home && *home)
    files.push_back(std::filesystem::path(home) / ".config" / "emberkin" / "emberkin.conf");
  return files;
}

bool readSettingsFile(const std::filesystem::path& path, ServerSettings& settings,
                      std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path.string() + ":" + std::to_string(number) + ": ";
    // The comment is cut before quotes are looked at, so a '#' ends the value even between quotes.
    // Without one, find gives npos and substr keeps the whole line.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      error = where + "expected name = value";
      return false;
    }
    const std::string name = trimmed(line.substr(0, equals));
    std::string value = trimmed(line.substr(equals + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    std::string* field = name == "relay"          ? &settings.relay
                         : name == "profile-host" ? &settings.profileHost
                         : name == "picture-host" ? &settings.pictureHost
                                                  : nullptr;
    if (!field) {
      error = where + "unknown setting \"" + name + "\" (relay, profile-host, picture-host)";
      return false;
    }
    // An empty answer means the value has the right form. Fields set by earlier lines stay set
    // when a later line fails.
    const std::string why = name == "relay" ? checkRelayAddress(value) : checkServerUrl(value);
    if (!why.empty()) {
      error = where + name + ": " + why;
      return false;
    }
    *field = value;
  }
  return true;
}

}  // namespace emberkin
