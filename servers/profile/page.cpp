/*
 * Builds the leaderboard's HTML by appending to one string. leaderboardPage writes a table row for
 * each player, then a line for the asking player if there is one. Text from a player passes
 * through an encoder chosen by where it lands: percentEncodeSegment inside the picture's path,
 * htmlEscape in visible text.
 */
#include "servers/profile/page.hpp"

#include "protocol/profile/wire.hpp"

namespace emberkin::server {

namespace {
// Keeps the characters a URL leaves unreserved and writes each other byte as "%XX", so a "/"
// becomes "%2F" and the text stays a single path segment.
std::string percentEncodeSegment(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte is taken as unsigned so that c >> 4 lies in 0..15; a negative char would index
  // outside `hex`.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

std::string htmlEscape(const std::string& text) {
  std::string out;
  // One pass over the input means the "&" of an entity just written is not escaped again: "a<b"
  // becomes "a&lt;b".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string leaderboardPage(const std::vector<LeaderRow>& rows, const std::string& askerId,
                            std::optional<int64_t> askerRank) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Emberkin leaderboard</title><style>"
      "body{font-family:sans-serif;background:#1d1a17;color:#f2ead8;margin:2em}"
      "table{border-collapse:collapse}td,th{padding:.4em 1em;text-align:left}"
      "img{width:40px;height:40px;border-radius:6px;vertical-align:middle}"
      "</style></head><body><h1>Leaderboard</h1>\n<table id=\"leaders\">"
      "<tr><th>Place</th><th></th><th>Player</th><th>Wins</th></tr>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // The place is the row's position, so players with equal wins still get different places. The
    // encoded id holds only unreserved characters and "%", none of them special in an HTML
    // attribute.
    html += "<tr class=\"leader\"><td class=\"place\">" + std::to_string(i + 1) +
            "</td><td><img alt=\"\" src=\"/" + percentEncodeSegment(r.id) +
            htmlEscape(std::string(profileproto::picturePathTail)) +
            "\" onload=\"this.dataset.loaded='yes'\"></td><td class=\"name\">" + htmlEscape(r.name) +
            "</td><td class=\"wins\">" + std::to_string(r.wins) + "</td></tr>\n";
  }
  html += "</table>\n";
  if (rows.empty()) html += "<p id=\"empty\">No games recorded yet.</p>\n";
  if (!askerId.empty()) {
    // An asker without a rank is told that no profile is stored; without an asker id, `askerRank`
    // is ignored.
    if (askerRank)
      html += "<p id=\"own\">Your place: <span id=\"own-place\">" + std::to_string(*askerRank) +
              "</span></p>\n";
    else
      html += "<p id=\"own\">No profile stored for you yet.</p>\n";
  }
  html += "</body></html>\n";
  return html;
}

}  // namespace emberkin::server
